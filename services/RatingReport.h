// Connects the platform's rating prompt to the game's analytics: a pop-up that really shows is reported.
#pragma once

namespace rw {
class RatingPrompt;
}

// Reports GamePlay / Rateus (two-argument form) and writes "RateUs Pop Up Displayed" each time prompt shows.
void InstallRatingReport(rw::RatingPrompt& prompt);
// The same, for the active service set's prompt.
void InstallRatingReport();
