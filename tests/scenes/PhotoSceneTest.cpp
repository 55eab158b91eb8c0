// Photo mode in the room and the album in the picture book, headless: the
// frame is handed in by the test where a drawn run's renderer would.

#include "SceneFixture.h"
#include "book/AlbumView.h"
#include "platform/ui/Canvas.h"
#include "room/PhotoAlbum.h"
#include "room/PhotoMode.h"
#include "room/PhotoTexts.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Fixture that runs photo mode without a renderer. Each test gets its own album folder, and
// FakeFrames keeps the callback of a frame request, so a test can look at the game between the
// shutter press and the frame's arrival, which Answer brings about.
class PhotoSceneTest : public SceneTest {
 protected:
  void SetUp() override {
    // The process id and the test's name keep parallel runs and neighbouring tests out of each
    // other's folders. Clearing it first matters because process ids are reused, and a run that
    // crashed never reached TearDown.
    folder = fs::temp_directory_path() / ("wumbles-photo-scene-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    UseFolder(folder / "photos");
    SettingsStore& store = engine->store();
    store.SetInt(DataManager::KEY_PLAY_COUNT, 3);
    // The same 2 is passed to PhotoString wherever a message is checked, so the two must change
    // together.
    store.SetInt(DataManager::KEY_LANGUAGE, 2);
    store.SetInt(DataManager::KEY_REVIEW_USER, 2);
  }
  void TearDown() override { fs::remove_all(folder); }

  void UseFolder(const fs::path& f) { engine->SetService(std::make_shared<PhotoAlbum>(f)); }
  // Dereferenced unchecked: a scene holding a PhotoMode has to be loaded before this is called.
  PhotoMode& Photo() { return *world().FindObjectOfType<PhotoMode>(); }
  nlohmann::json Dump(const char* section) { return engine->Dump()[section]; }
  bool Shown(const std::string& name) {
    GameObject* o = Named(name);
    return o && o->ActiveInHierarchy();
  }
  // Unlike Shown, which reads a missing object as not shown, this needs the named object to exist
  // and to carry a CanvasGroup.
  float Alpha(const std::string& name) { return Named(name)->GetComponent<ui::CanvasGroup>()->alpha; }

  // Replaces the renderer: the frame asked for is kept until Answer.
  void FakeFrames() {
    // The panel's alpha and the stamp are recorded inside the request because both are back to
    // normal once the frame has been answered; a test reading them afterwards would miss the state
    // the photo was taken in.
    Photo().grabFrame = [this](FrameGrabbed done) {
      ++asked;
      // What the frame taken shows: no buttons, the stamp.
      panelAlphaAtGrab = Alpha("PhotoPanel");
      stampAtGrab = Shown("PhotoStamp");
      waiting = std::move(done);
      return true;
    };
  }
  void Answer(int w = 36, int h = 64) {
    // Fails when no request is pending. As waiting is cleared after use, each Answer needs a
    // shutter press of its own.
    ASSERT_TRUE(waiting);
    FramePixels frame;
    frame.width = w;
    frame.height = h;
    // Four bytes a pixel, so the default 36 by 64 frame is 9216 bytes. The cast comes first so
    // that the whole product is computed as size_t.
    frame.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
    waiting(frame);
    waiting = {};
  }
  void EnterRoomAndPhotoMode() {
    Load("Main", 3);
    Play("wait 2");
    // Has to follow Load, since the hook is set on the PhotoMode found in the loaded scene.
    FakeFrames();
    Play("tap-object PhotoBtn\nframes 2");
    // A failed assertion here leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(Photo().Framing());
  }

  fs::path folder;
  FrameGrabbed waiting;
  int asked = 0;
  // Starts at a value no alpha takes, so a grab that never happened cannot pass for a hidden
  // panel.
  float panelAlphaAtGrab = -1.0f;
  bool stampAtGrab = false;
};

TEST_F(PhotoSceneTest, TheInterfaceHidesTheViewStillMovesAndTheShutterSavesTheFrame) {
  EnterRoomAndPhotoMode();
  EXPECT_EQ(Alpha("MainPanel"), 0.0f);
  EXPECT_FALSE(Named("MainPanel")->GetComponent<ui::CanvasGroup>()->blocksRaycasts);
  EXPECT_EQ(Alpha("Canvas2D"), 0.0f);
  EXPECT_TRUE(Shown("PhotoPanel"));
  EXPECT_FALSE(Dump("photo")["interfaceShown"].get<bool>());
  // A slide over where the menu button was turns the view: the hidden
  // interface takes no touches.
  GameObject* target = Named("CamTarget");
  ASSERT_NE(target, nullptr);
  // Only a change of yaw is checked, not its direction or size, so the test does not depend on the
  // camera's turning speed.
  const float yaw = target->transform.EulerAngles().y;
  Play("drag 600 900 200 900 0.5\nframes 5");
  EXPECT_NE(target->transform.EulerAngles().y, yaw);

  Play("tap-object ShutterBtn");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(panelAlphaAtGrab, 0.0f);
  EXPECT_TRUE(stampAtGrab);
  // A second press while the frame is awaited asks for nothing more.
  Photo().TakePhoto();
  EXPECT_EQ(asked, 1);
  Answer();
  Play("frames 1");
  const auto photos = PhotoAlbum::Of(*engine).List();
  ASSERT_EQ(photos.size(), 1u);
  EXPECT_EQ(Photo().LastPhoto(), photos[0].name);
  EXPECT_FALSE(Shown("PhotoStamp"));
  EXPECT_EQ(Alpha("PhotoPanel"), 1.0f);
  EXPECT_EQ(Dump("photo")["message"], PhotoString(PhotoText::Saved, 2));
  // The message goes, the flash fades.
  Play("wait 3");
  EXPECT_EQ(Dump("photo")["message"], "");
  EXPECT_FALSE(Shown("PhotoFlash"));

  // The back key ends photo mode and opens nothing else.
  engine->input.PushKeyDown(Key::Escape);
  Play("frames 2");
  EXPECT_FALSE(Photo().Framing());
  EXPECT_FALSE(Shown("QuitAppPanel"));
  EXPECT_EQ(Alpha("MainPanel"), 1.0f);
  EXPECT_TRUE(Named("MainPanel")->GetComponent<ui::CanvasGroup>()->blocksRaycasts);
  EXPECT_FALSE(Shown("PhotoPanel"));
  // Out of photo mode the back key is the room's again.
  engine->input.PushKeyDown(Key::Escape);
  Play("frames 2");
  EXPECT_TRUE(Shown("QuitAppPanel"));
}

// The album is pointed at a regular file, so nothing can be created beneath it. This fails for
// every user, whereas a folder with its write permission removed would still accept files from
// root.
TEST_F(PhotoSceneTest, AFolderThatCannotBeWrittenSaysSoAndChangesNothingElse) {
  fs::create_directories(folder);
  const fs::path file = folder / "not-a-folder";
  std::ofstream(file) << "a file";
  UseFolder(file);
  EnterRoomAndPhotoMode();
  // Taken after photo mode is entered, so that only what the failed save does to the store is
  // compared.
  const auto before = engine->Dump()["store"];
  Play("tap-object ShutterBtn");
  Answer();
  Play("frames 1");
  EXPECT_EQ(Photo().LastPhoto(), "");
  EXPECT_NE(Photo().LastError(), "");
  EXPECT_EQ(Dump("photo")["message"], PhotoString(PhotoText::SaveFailed, 2));
  EXPECT_TRUE(Photo().Framing());  // the player may try again, or leave
  // The text written above is 6 bytes long; the same size afterwards shows that the failed save
  // did not write over the file.
  EXPECT_EQ(fs::file_size(file), 6u);
  EXPECT_EQ(engine->Dump()["store"], before);
}

// FakeFrames is left out on purpose: the shutter meets the frame hook as a headless run has it.
TEST_F(PhotoSceneTest, WithoutDrawnFramesThePlayerIsToldNoPhotoCanBeTaken) {
  Load("Main", 3);
  Play("wait 2\ntap-object PhotoBtn\nframes 2\ntap-object ShutterBtn\nframes 1");
  EXPECT_EQ(Dump("photo")["message"], PhotoString(PhotoText::NoFrames, 2));
  EXPECT_FALSE(Shown("PhotoStamp"));
  EXPECT_EQ(Alpha("PhotoPanel"), 1.0f);
  EXPECT_TRUE(PhotoAlbum::Of(*engine).List().empty());
}

TEST_F(PhotoSceneTest, AWindowOpeningOverTheRoomEndsPhotoMode) {
  for (const char* window : {"LevelUpPanel", "NovelPanel", "QuitAppPanel"}) {
    SCOPED_TRACE(window);
    // Loads the room afresh on each pass, so a window left open by the previous pass does not end
    // photo mode early.
    EnterRoomAndPhotoMode();
    Named(window)->SetActive(true);
    Play("frames 2");
    EXPECT_FALSE(Photo().Framing());
    EXPECT_EQ(Alpha("MainPanel"), 1.0f);
  }
}

class AlbumSceneTest : public PhotoSceneTest {
 protected:
  // Names the album recognises become real 18 by 32 images, saved under the time parsed from the
  // name; the assertion checks that Save turns that time back into the same name. Other names
  // become plain text files, to show that the album leaves them alone.
  void Photos(std::initializer_list<const char*> names) {
    fs::create_directories(folder / "photos");
    const PhotoAlbum album(folder / "photos");
    for (const char* name : names) {
      DateTime t;
      if (PhotoAlbum::IsAlbumName(name, &t)) {
        FramePixels f{18, 32, std::vector<uint8_t>(size_t{18} * 32 * 4, 128)};
        ASSERT_EQ(album.Save(f, t).name, name);
      } else {
        std::ofstream(folder / "photos" / name) << "not the album's";
      }
    }
  }
  AlbumView& View() { return *Named("AlbumPanel")->GetComponent<AlbumView>(); }
  std::vector<std::string> Listed() { return Dump("album")["photos"].get<std::vector<std::string>>(); }
};

TEST_F(AlbumSceneTest, TheAlbumTabListsTheFolderOpensAPhotoAndDeletesItAfterAsking) {
  Photos({"wumbles-20261224-090000.png", "wumbles-20261225-100000.png", "notes.png"});
  Load("Zukan", 60);
  EXPECT_FALSE(Shown("AlbumPanel"));
  Play("tap-object AlbumTab\nframes 5");
  EXPECT_EQ(engine->Dump()["book"]["tab"], "album");
  EXPECT_FALSE(Shown("WumbleScrollView"));
  EXPECT_FALSE(Shown("FoodScrollView"));
  // Newest first, and notes.png is left out despite its extension.
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"wumbles-20261225-100000.png", "wumbles-20261224-090000.png"}));
  EXPECT_FALSE(Shown("AlbumEmpty"));
  // Two photos need two frames, and five have passed since the tab was opened.
  EXPECT_EQ(Dump("album")["thumbnailsWaiting"], 0);  // one read a frame

  View().OpenPhoto("wumbles-20261224-090000.png");
  EXPECT_TRUE(Shown("AlbumFullView"));
  EXPECT_EQ(Dump("album")["open"], "wumbles-20261224-090000.png");
  // The back key closes the confirmation, then the full view, then the album.
  Play("tap-object AlbumDeleteBtn\nframes 2");
  EXPECT_TRUE(Shown("AlbumConfirm"));
  engine->input.PushKeyDown(Key::Escape);
  Play("frames 2");
  EXPECT_FALSE(Shown("AlbumConfirm"));
  EXPECT_TRUE(Shown("AlbumFullView"));
  EXPECT_TRUE(fs::exists(folder / "photos/wumbles-20261224-090000.png"));
  Play("tap-object AlbumDeleteBtn\nframes 2\ntap-object AlbumYesBtn\nframes 2");
  EXPECT_FALSE(fs::exists(folder / "photos/wumbles-20261224-090000.png"));
  EXPECT_FALSE(Shown("AlbumFullView"));
  EXPECT_EQ(Listed(), std::vector<std::string>{"wumbles-20261225-100000.png"});
  EXPECT_TRUE(fs::exists(folder / "photos/notes.png"));

  // Removed outside the game: gone from the grid within a second.
  fs::remove(folder / "photos/wumbles-20261225-100000.png");
  Play("wait 1.2");
  EXPECT_TRUE(Listed().empty());
  EXPECT_TRUE(Shown("AlbumEmpty"));
  // With no photo open, the back key now leaves the album for the wumble tab but stays in the
  // scene.
  engine->input.PushKeyDown(Key::Escape);
  Play("frames 2");
  EXPECT_EQ(engine->Dump()["book"]["tab"], "wumble");
  EXPECT_FALSE(Shown("AlbumPanel"));
  EXPECT_EQ(engine->scenes.ActiveScene(), "Zukan");
}

TEST_F(AlbumSceneTest, APhotoThatCannotBeDeletedSaysSoAndStays) {
  Photos({"wumbles-20261225-100000.png"});
  Load("Zukan", 60);
  Play("tap-object AlbumTab\nframes 5");
  View().OpenPhoto("wumbles-20261225-100000.png");
  // The photo is swapped for a folder of its name with something in it: removing it fails.
  fs::rename(folder / "photos", folder / "moved");
  // A directory that is not empty cannot be removed by a plain, non-recursive delete. That the
  // inner folder survives also shows that the album does not delete recursively.
  fs::create_directories(folder / "photos/wumbles-20261225-100000.png/inside");
  Play("tap-object AlbumDeleteBtn\nframes 2\ntap-object AlbumYesBtn\nframes 2");
  EXPECT_EQ(Dump("album")["message"], PhotoString(PhotoText::DeleteFailed, 2));
  EXPECT_TRUE(fs::exists(folder / "photos/wumbles-20261225-100000.png/inside"));
}

}  // namespace
