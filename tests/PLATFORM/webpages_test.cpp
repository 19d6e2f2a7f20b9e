// Web pages over the game's web-page objects: slots, the link filter, zoom triggers and
// web images that are downloaded once.
#include "platformfixture.h"

#include "HOST/application.h"
#include "HOST/clock.h"
#include "HOST/image.h"
#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/webview.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "engine/plat.h"
#include "IPH/IOSClasses/ViewController.h"
#include "IPH/IOSClasses/WebViewController.h"
#include "engine/settings.h"
#include "engine/net.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/web.h"
#include "guiwriter/guiwriter.h"
#include "httpserver/httpserver.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>

namespace platformtest {
namespace {

// Each test drives the page objects of a small GUI built in SetUp and then looks at what the
// platform layer made of them. tvWeb_UpdateAll gives visible page objects a slot, and the slot
// number is also the index of the page's controller in platformObjects.webPages. Events travel the
// other way: a link, a tapped image or the close button writes a number into the object's event
// field. Other tests skip the update and open, move or close a slot directly through the Plat_
// calls, in places tying the slot to an object by hand. Eleven objects are one more than the slots
// can hold.
constexpr int kWebObjects = 11;
constexpr int32_t kLikeObject = kWebObjects + 1;  // a transform node

// The object ids follow from the order of the Add calls: the root is 0, the pages are 1 to 11 and
// the transform is 12. The tests use these numbers directly, so an object added in between would
// shift them.
class PlatformWebPages : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    testkit::InitEngineServices();
    tvWeb_InitTable();
    // Page ids start at 1, so a zeroed slot names none of the page objects.
    memset(tvWebViews.slots, 0, sizeof tvWebViews.slots);
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.SetVisible(0, true);
    for (int i = 0; i < kWebObjects; i++) {
      int32_t id = d.Add(kObjWebPage, 0);
      d.SetVisible(id, true);
      std::string address = "https://pages.example.com/p" + std::to_string(id);
      // The extra byte copies the terminating zero into the record.
      memcpy(d.Record(id) + webfield::kAddress, address.c_str(), address.size() + 1);
    }
    // This must follow the eleven pages, because kLikeObject expects the id 12.
    d.SetVisible(d.Add(kObjTransform, 0), true);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_BuildTypeLists();
    tvObj_PropagateShown(0, 1, 0);
  }
  void TearDown() override {
    tvWeb_CloseAll();
    // The like object is a global that outlives the test, so it is reset here for the next one.
    tvWebLikeObject = -1;
    PlatformTest::TearDown();
  }
  static int32_t Slot(int32_t id) { return tvObj_Field<int32_t>(tvGui_Object(id), webfield::kSlot); }
  static int32_t Event(int32_t id) { return tvObj_Field<int32_t>(tvGui_Object(id), webfield::kEvent); }
};

TEST_F(PlatformWebPages, AnEleventhObjectWaitsForAFreeSlot) {
  tvWeb_UpdateAll();
  // Slots are handed out in id order: object 1 gets slot 0 and object 10 gets slot 9, which leaves
  // none for object 11.
  for (int32_t id = 1; id <= 10; id++) EXPECT_EQ(Slot(id), id - 1) << id;
  EXPECT_EQ(Slot(11), -1);
  tvWeb_UpdateAll();
  EXPECT_EQ(Slot(11), -1);
  // Hiding object 3 gives up slot 2, and the waiting object 11 takes it within the same update.
  tvObj_SetVisible(3, 0);
  tvWeb_UpdateAll();
  EXPECT_EQ(Slot(3), -1);
  EXPECT_EQ(Slot(11), 2);
  ASSERT_NE(platformObjects.webPages[2], nullptr);
  EXPECT_EQ(platformObjects.webPages[2]->url, "https://pages.example.com/p11");
  // A close request reloads the page in the same update, in the first free slot.
  tvObj_SetField<float>(tvGui_Object(5), webfield::kClose, 1.0f);
  tvWeb_UpdateAll();
  // With object 3 hidden, ten visible objects share ten slots, so the slot that object 5 has just
  // left is the one free.
  EXPECT_EQ(Slot(5), 4);
  // The update takes the request back to zero; left at 1, it would ask for another close on the
  // next update.
  EXPECT_EQ(tvObj_Field<float>(tvGui_Object(5), webfield::kClose), 0.0f);
}

TEST_F(PlatformWebPages, LinksPassTheFilterByKind) {
  tvWeb_UpdateAll();
  // Slot 4 belongs to object 5, whose event field the loop reads.
  WebViewController* page = platformObjects.webPages[4];
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->webView, nullptr);
  using K = host::NavigationKind;
  // Matching ignores letter case. A zoom trigger counts on a clicked link: its trailing number
  // becomes the event, so "zoomtrigger3" gives 3, and a missing number gives 1. The same text
  // reached by another kind of navigation loads as a normal page. The blocked host is refused for
  // a click, a form and other navigation alike.
  struct Case {
    const char* url;
    K kind;
    bool loads;
    int32_t event;  // -1: none reported
  } cases[] = {
      {"https://news.example.com/a", K::LinkClicked, true, -1},
      {"https://BLOCKED.example.com/x", K::LinkClicked, false, -1},
      {"https://blocked.example.com/x", K::Other, false, -1},
      {"https://blocked.example.com/x", K::FormSubmitted, false, -1},
      {"https://x.example.com/zudazurudzoomtrigger3", K::LinkClicked, false, 3},
      {"https://x.example.com/ZudazuRudZoomTrigger", K::LinkClicked, false, 1},
      {"https://x.example.com/ZudazuRudZoomTrigger5", K::Other, true, -1},
      {"https://x.example.com/ZudazuRudZoomTrigger2", K::FormResubmitted, true, -1},
      {"https://help.example.com/ZudazuRudHelpDesk", K::LinkClicked, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Reset for each case, so that an event left by the case before cannot pass for a new one.
    tvObj_SetField<int32_t>(tvGui_Object(5), webfield::kEvent, -1);
    EXPECT_EQ(page->webView->Navigate(c.url, c.kind), c.loads);
    EXPECT_EQ(Event(5), c.event);
  }
  // The help desk link neither loads nor reports an event; it opens the support desk instead, once
  // over all the cases.
  EXPECT_EQ(Calls({"SupportDesk.showFaqs"}).size(), 1u);
}

TEST_F(PlatformWebPages, FlagsMovesAndTheCloseButton) {
  // The last four numbers are the left, top, right and bottom edges, not a width and height.
  Plat_OpenWebPageSized(0, "https://pages.example.com/a?x=1.png", 10, 20, 110, 220);
  WebViewController* page = platformObjects.webPages[0];
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->webView, nullptr);  // a query makes it a page
  // The same flags are passed frame after frame, and the close button must be shown on the first
  // call without being shown again on the next two.
  for (int frame = 0; frame < 3; frame++) Plat_SetWebPageFlags(0, 8 | 2);
  EXPECT_EQ(Calls({"WebPage.showClose"}).size(), 1u);
  EXPECT_FALSE(page->webView->scrollEnabled);
  Plat_MoveWebPage(0, 30, 40, 130, 240);
  EXPECT_EQ(page->mainView->Frame().x, 30.f);
  // The button sits 15 points left of and above the page's corner: 30 - 15 = 15 and 40 - 15 = 25.
  // It has to move along with the page.
  EXPECT_EQ(page->cancelButton->Frame().x, 15.f);
  EXPECT_EQ(page->cancelButton->Frame().y, 25.f);
  Plat_SetWebPageFlags(0, 0);
  EXPECT_FALSE(page->cancelButtonVisible);
  // The ending is compared without regard to case, and it must end the whole link; a query after
  // it makes the link a page.
  EXPECT_TRUE(WebPage_IsImageUrl("https://cdn.example.com/Banner.PNG"));
  EXPECT_FALSE(WebPage_IsImageUrl("https://cdn.example.com/Banner.PNG?v=2"));
  // The cache name depends on the whole link and never carries a path of it.
  std::string a = WebPage_ImageFileName("https://a.example.com/x/banner.png");
  std::string b = WebPage_ImageFileName("https://b.example.com/y/banner.png");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind("ZudazuRudImage_", 0), 0u);
  // The prefix has 15 characters and the remaining 64 stand for the link, so both banner.png links
  // get names of equal length that differ.
  EXPECT_EQ(a.size(), 15u + 64u);
  EXPECT_EQ(a.find('/'), std::string::npos);
}

TEST_F(PlatformWebPages, AnImageIsDownloadedOnceThenTakenFromDocuments) {
  httpserver::Server server;
  ASSERT_TRUE(server.Start());
  // The source picture lies outside the documents folder, where the downloaded copy is looked for
  // below.
  std::string png = documents + "/../banner-src.png";
  std::vector<uint8_t> rgba(4 * 3 * 4, 200);
  ASSERT_TRUE(host::Image_WritePng(png, 4, 3, rgba.data(), false));
  server.AnswerFile("/img/banner.png", png, "image/png");
  // The answer claims to be a PNG, so the rejection has to come from the bytes and not from the
  // content type.
  server.Answer("/img/broken.png", {200, "not a picture", "image/png"});
  ASSERT_TRUE(tvNet_StartDownloadWorker());
  // Downloads advance only while UpdateImageDownloads is called, so the wait calls it on each
  // pass. It gives up after 500 passes of 10 ms, about five seconds; a queue entry with state 0 is
  // idle.
  auto waitDone = [] {
    for (int i = 0; i < 500; i++) {
      UpdateImageDownloads();
      bool busy = false;
      for (const auto& r : imageDownloadQueue) busy |= r.state != 0;
      if (!busy) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  std::string url = server.Url("/img/banner.png");
  // The page is closed after each round, so the second round opens a new one and must find its
  // picture in the documents folder without another request.
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    Plat_OpenWebPageSized(6, url.c_str(), 0, 0, 100, 75);
    WebViewController* page = platformObjects.webPages[6];
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->webImageView, nullptr);
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(page->webImageView->picture.width, 4);
    EXPECT_EQ(page->webImageView->picture.height, 3);
    Plat_CloseWebPage(6);
  }
  EXPECT_EQ(server.RequestCount("/img/banner.png"), 1u);
  EXPECT_TRUE(std::filesystem::exists(documents + "/" + WebPage_ImageFileName(url)));
  // A file that is no picture is deleted and fetched again, four more times at most.
  std::string broken = server.Url("/img/broken.png");
  Plat_OpenWebPageSized(6, broken.c_str(), 0, 0, 100, 75);
  ASSERT_TRUE(waitDone());
  EXPECT_EQ(platformObjects.webPages[6]->webImageView->picture.width, 0);
  // One first request and four repeats. waitDone returns after the last of them, so an entry must
  // not look idle between two tries.
  EXPECT_EQ(server.RequestCount("/img/broken.png"), 5u);
  EXPECT_FALSE(std::filesystem::exists(documents + "/" + WebPage_ImageFileName(broken)));
  // Stopped while the server still exists, since the server goes at the end of the test.
  tvNet_StopDownloadWorker();
  std::filesystem::remove(png);
}

TEST_F(PlatformWebPages, TappingAnImageInASlotReportsAndKeepsIt) {
  tvWeb_UpdateAll();
  Plat_CloseWebPage(4);
  // Ties the slot to object 5 by hand, so that the image opened directly below has an object to
  // report to.
  tvWebViews.slots[4] = 5;
  Plat_OpenWebPageSized(4, "https://cdn.example.com/a.jpg", 0, 0, 10, 10);
  WebViewController* page = platformObjects.webPages[4];
  ASSERT_NE(page, nullptr);
  page->webImageView->TouchesBegan({});
  page->webImageView->TouchesEnded({});
  EXPECT_EQ(Event(5), 1);
  // A tap on an image in a slot leaves the page open; closing it is left to the object.
  EXPECT_EQ(platformObjects.webPages[4], page);
  EXPECT_EQ(platformObjects.webTouched, 1);
}

// The like button stands over its object, in points, follows it frame by frame and goes
// when the object is hidden.
TEST_F(PlatformWebPages, TheLikeButtonFollowsItsObject) {
  Launch();
  // The canvas has two units for each point on both axes, so the position (100, 200) becomes (50,
  // 100) on screen.
  tvSettings.canvasWidth = 1024, tvSettings.canvasHeight = 768;
  tvAppState.pointWidth = 512, tvAppState.pointHeight = 384;
  strcpy(tvWebLikePage, "https://social.example.com/brassfell");
  tvWebLikeObject = kLikeObject;
  // Held by reference, so that the counts below see views added and removed later.
  const std::vector<host::View*>& shown = Plat_RootViewController()->view.Subviews();
  for (auto [x, y] : {std::pair{100.f, 200.f}, std::pair{300.f, 50.f}}) {
    tvObj_SetPosition(kLikeObject, x, y, 0);
    tvWeb_PlaceLikeButton();
    const auto* like = Facebook_Shared().likeButton.get();
    ASSERT_NE(like, nullptr);
    // Exactly one in both rounds: moving the button must not add it to the view again.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), like), 1);
    host::Rect frame = like->Frame();
    EXPECT_EQ(std::vector<float>({frame.x, frame.y, frame.width, frame.height}),
              std::vector<float>({x / 2, y / 2, 93, 93}));
    EXPECT_EQ(like->objectID, tvWebLikePage);
    EXPECT_EQ(like->likeControlStyle, host::SocialNetwork::LikeControlStyle::BoxCount);
  }
  EXPECT_EQ(Calls({"SocialNetwork.likeControl"}).size(), 1u);  // made once, then moved
  size_t before = shown.size();
  tvObj_SetVisible(kLikeObject, 0);
  tvWeb_PlaceLikeButton();
  EXPECT_EQ(Facebook_Shared().likeButton, nullptr);
  EXPECT_EQ(shown.size(), before - 1);
  EXPECT_EQ(tvWebViews.likeShown, 0);
}

// A touch goes to the view under it: the like button and a full-screen page's Close
// button take only the touches that land on them.
TEST_F(PlatformWebPages, ATouchGoesToTheViewUnderIt) {
  Launch();
  // The button covers 93 points each way from (300, 50), so (310, 60) is on it and (10, 20) is
  // not.
  Plat_ShowLikeButton(300, 50, "https://social.example.com/brassfell");
  host::ClearRecordedCalls();
  host::App_Touches(host::TouchPhase::Began, {{10, 20}});
  EXPECT_EQ(Calls({"tvInput_OnTouch"}).size(), 1u);  // the game view's
  // A touch stays with the view it began on, also when it moves over the like button.
  host::App_Touches(host::TouchPhase::Moved, {{310, 60}});
  host::App_Touches(host::TouchPhase::Ended, {{310, 60}});
  // The list still holds the first touch, as the recorder was not cleared after it. The first
  // number is the phase: 0 began, 1 moved, 2 ended.
  EXPECT_EQ(Calls({"tvInput_OnTouch"}),
            (std::vector<std::string>{"tvInput_OnTouch(0,10,20)", "tvInput_OnTouch(1,310,60)",
                                      "tvInput_OnTouch(2,310,60)"}));
  Plat_RemoveLikeButton();
  Plat_OpenUrl("https://pages.example.com/full");
  ASSERT_NE(platformObjects.webPages[0], nullptr);
  host::App_Touches(host::TouchPhase::Began, {{200, 300}});  // on the page
  EXPECT_NE(platformObjects.webPages[0], nullptr);
  // This button closes the page as soon as the touch begins; no lift is needed.
  host::App_Touches(host::TouchPhase::Began, {{30, 10}});  // on Close (20..100, 2..36)
  EXPECT_EQ(platformObjects.webPages[0], nullptr);
}

// The close button, the spinner and the image placeholder show the bundle's pictures;
// without them the views stay empty and the close image and the placeholder are logged.
TEST_F(PlatformWebPages, BundleImagesDressTheCloseButtonSpinnerAndPlaceholder) {
  const std::string bundle = documents + "-bundle";
  std::filesystem::create_directories(bundle);
  // The three sides differ, so a picture's width tells which file it came from.
  struct Picture {
    const char* file;
    int side;
  } pictures[] = {{"WebViewClose.png", 3}, {"WebImageTemp.png", 5}, {"network_spinner.png", 8}};
  for (const Picture& p : pictures) {
    std::vector<uint8_t> rgba(p.side * p.side * 4, 255);
    ASSERT_TRUE(host::Image_WritePng(bundle + "/" + p.file, p.side, p.side, rgba.data(), false));
  }
  Launch();
  tvWeb_UpdateAll();
  Plat_CloseWebPage(4);
  // Set once before the loop, while slot 4 is closed and opened several times inside it. The
  // second round still expects object 5 to get the event, so closing a page must leave this tie in
  // place.
  tvWebViews.slots[4] = 5;
  for (bool withBundle : {true, false}) {
    SCOPED_TRACE(withBundle);
    // The bundle is chosen before the page opens, because opening is what loads the pictures.
    host::Paths_SetBundle(withBundle ? bundle : "");
    testkit::LogCapture log;
    Plat_OpenWebPageSized(4, "https://pages.example.com/news", 100, 100, 300, 200);
    WebViewController* page = platformObjects.webPages[4];
    ASSERT_NE(page, nullptr);
    // The spinner view exists even without its picture, so the turning below can be checked in
    // both rounds.
    ASSERT_NE(page->spinnerImageView, nullptr);
    EXPECT_EQ(page->spinnerImageView->picture.width, withBundle ? 8 : 0);
    EXPECT_EQ(page->spinnerImageView->Frame().x, 68.f);
    EXPECT_EQ(page->cancelImageView->picture.width, withBundle ? 3 : 0);
    EXPECT_EQ(page->cancelImageView->Superview(), page->cancelButton.get());
    EXPECT_EQ(log.Contains("ZudazuRud file WebViewClose.png missing from resources"), !withBundle);
    // A quarter second turns the spinner by a third of a turn.
    Plat_SetWebPageFlags(4, 8);
    float before = page->spinnerImageView->rotation;
    host::Clock_Advance(250'000);
    Plat_SetWebPageFlags(4, 8);
    // The angle may have wrapped past a full turn. From 6.0 to 1.811 the difference is -4.189, and
    // adding 2 pi gives 2.094, a third of a turn.
    float turned = std::fmod(page->spinnerImageView->rotation - before + 2 * float(M_PI), 2 * float(M_PI));
    EXPECT_NEAR(turned, 2 * float(M_PI) / 3, 1e-3);
    page->webView->FinishLoad();
    EXPECT_EQ(page->spinnerImageView, nullptr);
    // The close button reports only a touch lifted inside it (85..135 in both axes of
    // the window), delivered as the window delivers touches.
    tvObj_SetField<int32_t>(tvGui_Object(5), webfield::kEvent, 0);
    // Both touches below come without a beginning and so go to the current target. Were that not
    // the close button, the first check would pass without testing anything.
    ASSERT_EQ(host::KeyWindow()->TouchTarget(), page->cancelButton.get());
    host::App_Touches(host::TouchPhase::Ended, {{10, 10}});
    EXPECT_EQ(Event(5), 0);
    host::App_Touches(host::TouchPhase::Ended, {{90, 130}});
    EXPECT_EQ(Event(5), 1);
    Plat_CloseWebPage(4);
    Plat_OpenWebPageSized(4, "https://cdn.example.com/a.jpg", 0, 0, 10, 10);
    // No download is awaited here, so the width is that of the placeholder.
    EXPECT_EQ(platformObjects.webPages[4]->webImageView->picture.width, withBundle ? 5 : 0);
    EXPECT_EQ(log.Contains("ZudazuRud file WebImageTemp.png missing from resources"), !withBundle);
    Plat_CloseWebPage(4);
  }
  std::filesystem::remove_all(bundle);
}

}  // namespace
}  // namespace platformtest
