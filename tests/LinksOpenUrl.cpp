// Links: only http and https addresses reach the opener, which runs directly with the address as one argument; a
// link that cannot be opened shows its notice on screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/core/Log.h"
#include "platform/services/ActiveServices.h"
#include "platform/services/DesktopDevice.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/FileOps.h"
#include "platform/services/LinkNoticeView.h"
#include "platform/ui/Text.h"
#include "tests/EngineFixture.h"
#include "tests/ServicesTestUtil.h"

namespace {

using rw::DesktopDevice;
using rw::testing::ReadWhole;
using rw::testing::TempDir;
using rw::testing::WriteWhole;

// Puts a fake xdg-open first on PATH that writes its argument count and arguments to a file.
class FakeOpener {
 public:
  // PATH is replaced by the temporary directory alone, so no installed xdg-open can be found. That
  // is why the script names /bin/sh and /bin/mv by full path.
  FakeOpener() {
    const auto script = dir_ / "xdg-open";
    // The arguments go to args.tmp first and are then renamed to the final name, so a reader that
    // sees the file finds it complete, never half written.
    WriteWhole(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + (dir_ / "args.tmp").string() + "\"\n/bin/mv \"" +
                           (dir_ / "args.tmp").string() + "\" \"" + out().string() + "\"\n");
    ::chmod(script.c_str(), 0755);
    // Copied into a string before setenv, which may invalidate the pointer from getenv.
    if (const char* path = ::getenv("PATH")) oldPath_ = path;
    ::setenv("PATH", dir_.path().c_str(), 1);
  }
  // Runs before dir_ is destroyed, so PATH stops pointing at the directory before it goes.
  ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
  // A copy would put PATH back a second time when it is destroyed.
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  std::filesystem::path out() const { return dir_ / "args"; }
  void RemoveScript() { std::filesystem::remove(dir_ / "xdg-open"); }
  // An opener that finds no browser: it starts, then ends in failure.
  void FailLater() { WriteWhole(dir_ / "xdg-open", "#!/bin/sh\nexit 3\n"); }
  // The opener runs in its own process; waiting for its file is not a measure of speed.
  std::string WaitForArgs() const {
    for (int i = 0; i < 2000 && !std::filesystem::exists(out()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadWhole(out());
  }

 private:
  TempDir dir_;
  std::string oldPath_;
};

// Covers other schemes, shell syntax, control and non-ASCII bytes, missing or malformed hosts,
// user names before the host, ports that are not numbers or exceed 65535, broken percent escapes
// and text that looks like an option.
const char* const kRefused[] = {
    "file:///etc/passwd",
    "javascript:alert(1)",
    "http://x; rm -rf ~",
    "https://rollway.example/$(touch${IFS}/tmp/pwned)",
    "https://rollway.example/`id`",
    "https://rollway.example/'quoted'",
    "https://rollway.example/back\\slash",
    "https://rollway.example/\nsecond line",
    "https://rollway.example/tab\there",
    "https://rollway.example/caf\xc3\xa9",
    "ftp://rollway.example/",
    "mailto:player@rollway.example",
    "http://",
    "https://",
    "https:///path-only",
    "https://user@evil.example/",
    "https://-bad.example/",
    "https://bad..example/",
    "https://rollway.example:99999/",
    "https://rollway.example:port/",
    "https://rollway.example/%zz",
    "--help",
    "",
};

// Characters such as &, ;, * and parentheses are legal in an address and must get through, as must
// an upper-case scheme and a bracketed IPv6 host.
const char* const kAccepted[] = {
    "https://rollway.example/",
    "http://rollway.example:8080/path?q=1&r=2#frag",
    "HTTPS://Rollway.Example/Caps",
    "https://[::1]/",
    "https://rollway.example/a%20b",
    "https://en.rollway.example/wiki/Ball_(toy);v=2*",
};

TEST(LinksOpenUrl, RefusedAddressesAreLoggedByNameAndNeverReachTheOpener) {
  FakeOpener opener;
  DesktopDevice device(DesktopDevice::Links::Open);
  for (const char* url : kRefused) {
    // A fresh capture for each address, so a line logged for an earlier one cannot satisfy the
    // check.
    rw::LogCapture log;
    EXPECT_FALSE(device.OpenUrl(url)) << url;
    EXPECT_TRUE(log.Contains("links: refused to open '" + rw::Excerpt(url, 200) + "'")) << url;
  }
  EXPECT_TRUE(device.OpenedUrls().empty());
  EXPECT_FALSE(std::filesystem::exists(opener.out())) << "the opener must never have run";
}

TEST(LinksOpenUrl, TheOpenerGetsTheAddressAsItsOnlyArgument) {
  for (const char* url : kAccepted) {
    SCOPED_TRACE(url);
    // A new opener for each address, so the wait cannot pick up the previous file. Waiting also
    // keeps the script's directory in place until the opener has written its result.
    FakeOpener opener;
    DesktopDevice device(DesktopDevice::Links::Open);
    EXPECT_TRUE(device.OpenUrl(url));
    // The first line is the argument count, the second the address unchanged, so capitals must
    // survive and nothing may be split or added.
    EXPECT_EQ(opener.WaitForArgs(), std::string("1\n") + url + "\n");
    EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{url});
  }
}

TEST(LinksOpenUrl, AMissingOpenerIsLoggedAndReportedAsNotOpened) {
  FakeOpener opener;
  // PATH still holds only the now empty directory, so the search finds nothing.
  opener.RemoveScript();
  rw::LogCapture log;
  DesktopDevice device(DesktopDevice::Links::Open);
  EXPECT_FALSE(device.OpenUrl("https://rollway.example/"));
  EXPECT_TRUE(log.Contains("xdg-open was not found on PATH"));
}

TEST(LinksOpenUrl, HeadlessRunsRecordWithoutLaunching) {
  FakeOpener opener;
  // Recording still applies the address check: the accepted address returns true and is listed,
  // the file address is refused and left out.
  DesktopDevice device(DesktopDevice::Links::RecordOnly);
  EXPECT_TRUE(device.OpenUrl("https://rollway.example/privacy"));
  EXPECT_FALSE(device.OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(device.OpenedUrls(), std::vector<std::string>{"https://rollway.example/privacy"});
  EXPECT_FALSE(std::filesystem::exists(opener.out()));
}

// Each way a link fails shows the notice (the opener's own failure once it has ended), for a few seconds only.
class LinkNotice : public EngineTest {};

TEST_F(LinkNotice, ALinkThatCannotBeOpenedShowsTheNoticeForAFewSeconds) {
  struct Case {
    const char* name;
    const char* url;
    void (*prepare)(FakeOpener&);
  };
  const Case cases[] = {
      {"refused address", "file:///etc/passwd", [](FakeOpener&) {}},
      {"no opener", "https://rollway.example/", [](FakeOpener& o) { o.RemoveScript(); }},
      {"opener fails", "https://rollway.example/", [](FakeOpener& o) { o.FailLater(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeOpener opener;
    c.prepare(opener);
    rw::ServiceSet set;
    set.device = std::make_unique<DesktopDevice>(DesktopDevice::Links::Open);
    rw::ScopedServices scope(std::move(set));
    rw::LinkNoticeView* view = rw::LinkNoticeView::Create(engine.scene());
    engine.RunFrames(2);
    ASSERT_FALSE(view->panel->activeSelf()) << "nothing failed yet";
    rw::DeviceServices::OpenUrl(c.url);
    // The opener's end is seen within a frame of it; the wait for the process is not a measure of speed.
    for (int i = 0; i < 200 && !view->panel->activeSelf(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine.RunFrame();
    }
    ASSERT_TRUE(view->panel->activeSelf());
    EXPECT_EQ(view->panel->GetComponentInChildren<rw::Text>()->text, "Could not open the browser");
    engine.RunSeconds(rw::LinkNoticeView::kShownSeconds + 0.2);
    EXPECT_FALSE(view->panel->activeSelf()) << "the notice goes by itself";
    rw::Destroy(view->gameObject());
    engine.RunFrame();
  }
}

}  // namespace
