// Connects the platform's rating prompt to the game's analytics.
#include "services/RatingReport.h"

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "services/AnalyticsReporter.h"

// Gives the prompt a callback that sends the analytics event and then writes the log line; the
// overload without arguments does this for the active services' prompt.
void InstallRatingReport(rw::RatingPrompt& prompt) {
  prompt.SetOnShown([] {
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::Rateus);
    rw::Log::Info("RateUs Pop Up Displayed");
  });
}

void InstallRatingReport() { InstallRatingReport(*rw::ActiveServices().rating); }
