// The house adverts through the real scenes, against a table of answers:
// the television's switch, count, picture and link, the title button's turn
// over "TITLE_NEWS_NO", what each failure leaves, and the links the
// interface opens.

#include "online/OnlineFixture.h"
#include "online/TextureBogusExtensions.h"
#include "online/VersionManager.h"
#include "online/WebViewManager.h"
#include "platform/render/Renderers.h"
#include "platform/render/WebPicture.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace platform;

// Both folders are relative to the server. The answers are registered under these short paths,
// while the requests are recorded with kServer in front.
const std::string kJa = "TVscreen/tv_screen_android/";
const std::string kEn = "TVscreen/tv_screen_android_english/";

// The fake web is put in place by the constructor, before a scene can load and ask for anything. A
// test then sets the language and the answers, loads the room and runs frames until the advert
// reports that it has finished, which it also does after a failure.
class TvAdvertTest : public OnlineSceneTest {
 protected:
  TvAdvertTest() { UseFakeWeb(); }
  std::shared_ptr<Texture> OwnPicture() {
    // Reads the material at the moment of the call, so this is the television's own picture before
    // a replacement and the fetched one after it.
    return Tv().GetComponent<MeshRenderer>()->CurrentMaterial()->mainTexture;
  }
  size_t Requests() const { return fake->requested.size(); }
};

// One advert, in the device's language, with its link; a tap opens it.
TEST_F(TvAdvertTest, ShowsTheChosenPictureAndATapOpensItsLink) {
  // The language picks the folder of the picture and the link, so it is set before the room loads.
  devicePtr->language = SystemLanguage::English;
  Answer("TVscreen/switch.html", "on");
  Answer("TVscreen/number.html", "1");
  Answer(kEn + "img1.jpg", SampleFile(kEn + "img1.jpg"));
  Answer(kEn + "url1.html", "https://wumbles.example.com/tv/1");
  LoadRoom();
  ASSERT_TRUE(RunUntil([&] { return TvAdvert().finished; }));
  EXPECT_TRUE(TvAdvert().pictureReplaced);
  // A count of 1 leaves only one possible choice, which is why answers for img1 and url1 are
  // enough.
  EXPECT_EQ(TvAdvert().adNo, 1);
  EXPECT_EQ(OwnPicture()->Width(), 640);
  EXPECT_EQ(TvAdvert().URL, "https://wumbles.example.com/tv/1");
  Play("tap-object TvScreen\nwait 0.1");
  EXPECT_EQ(devicePtr->openedUrls, std::vector<std::string>{"https://wumbles.example.com/tv/1"});
  // The dump shows each step.
  const auto dump = engine->Dump()["tvAdvert"];
  // The four steps match the four requests in their order: switch, count, picture, link.
  EXPECT_EQ(dump["steps"].size(), 4u);
  EXPECT_EQ(dump["URL"], "https://wumbles.example.com/tv/1");
  EXPECT_TRUE(dump["pictureReplaced"].get<bool>());
}

TEST_F(TvAdvertTest, AJapaneseDeviceAsksTheJapaneseFolderAndTheChoiceStaysInTheCount) {
  devicePtr->language = SystemLanguage::Japanese;
  Answer("TVscreen/switch.html", "on");
  Answer("TVscreen/number.html", "3");
  LoadRoom();
  ASSERT_TRUE(RunUntil([&] { return TvAdvert().finished; }));
  // Any number from 1 to 3 is a correct choice, so the test checks the range and then builds the
  // expected addresses from the number that was taken.
  EXPECT_GE(TvAdvert().adNo, 1);
  EXPECT_LE(TvAdvert().adNo, 3);
  ASSERT_EQ(Requests(), 4u);
  // Requests 0 and 1 were the switch and the count, which do not depend on the language.
  EXPECT_EQ(fake->requested[2], kServer + kJa + "img" + std::to_string(TvAdvert().adNo) + ".jpg");
  EXPECT_EQ(fake->requested[3], kServer + kJa + "url" + std::to_string(TvAdvert().adNo) + ".html");
}

// What each answer leaves: the own picture unless a sane picture came, a
// link only when its answer came whole, and no request after a stop.
TEST_F(TvAdvertTest, EachFailureLeavesTheTelevisionAsFarAsItGot) {
  // The number of requests tells where the sequence stopped: 1 at the switch, 2 at the count, 4
  // when both picture and link were asked for. There is no case with 3, because a failed picture
  // does not keep the link from being fetched. A null logged text means that the log is not
  // checked.
  struct Case {
    const char* name;
    std::string switchText, numberText;
    int imageStatus;  // 200 with imageBody, else that status
    std::string imageBody;
    int linkStatus;
    std::string linkBody;
    size_t requests;
    bool replaced;
    std::string url;
    const char* logged;
  };
  const std::string jpeg = SampleFile(kEn + "img2.jpg");
  const std::string png = SampleFile("TitleBtn/img1.png");
  const std::string link = "https://wumbles.example.com/x";
  // The switch must be exactly "on", so a line feed after it turns the advert off, while a count
  // may carry one. A count of 0 still chooses advert 1, but a negative one stops the sequence. A
  // link that comes with status 404 is dropped even though it has a body.
  const Case cases[] = {
      {"on and a line feed", "on\n", "1", 200, jpeg, 200, link, 1, false, "", nullptr},
      {"ON", "ON", "1", 200, jpeg, 200, link, 1, false, "", nullptr},
      {"switch 404", "", "1", 200, jpeg, 200, link, 1, false, "", nullptr},
      {"count not a number", "on", "three", 200, jpeg, 200, link, 2, false, "", "TVscreen/number.html"},
      {"count negative", "on", "-3", 200, jpeg, 200, link, 2, false, "", "TVscreen/number.html"},
      {"count 10^30", "on", "1000000000000000000000000000000", 200, jpeg, 200, link, 2, false, "",
       "TVscreen/number.html"},
      {"count 0 chooses 1", "on", "0", 200, jpeg, 200, link, 4, true, link, nullptr},
      {"count with a line feed", "on", "1\n", 200, jpeg, 200, link, 4, true, link, nullptr},
      {"picture is an HTML page", "on", "1", 200, "<html><body>Not here</body></html>", 200, link, 4, false,
       link, "画像をダウンロードできませんでした"},
      {"picture cut off", "on", "1", 200, jpeg.substr(0, jpeg.size() / 2), 200, link, 4, false, link,
       "画像をダウンロードできませんでした"},
      {"picture 404", "on", "1", 404, "", 200, link, 4, false, link, "画像をダウンロードできませんでした"},
      {"picture 500", "on", "1", 500, "", 200, link, 4, false, link, "画像をダウンロードできませんでした"},
      {"a PNG is a picture too", "on", "1", 200, png, 200, link, 4, true, link, nullptr},
      {"link 404", "on", "1", 200, jpeg, 404, "<html>404</html>", 4, true, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing through the title makes LoadRoom build a new television for each case. The requests
    // are cleared only after the two frames, so that what was asked for up to then stays out of
    // the count.
    engine->scenes.LoadScene("Title");
    player.Frames(2);
    fake->requested.clear();
    log.Clear();
    devicePtr->language = SystemLanguage::English;
    // An empty text means a 404 here, so the table cannot describe a switch that answers with an
    // empty body.
    if (!c.switchText.empty())
      Answer("TVscreen/switch.html", c.switchText);
    else
      AnswerStatus("TVscreen/switch.html", 404);
    Answer("TVscreen/number.html", c.numberText);
    // Every case that gets as far as the picture chooses advert 1, so only that number needs
    // answers.
    for (int n : {1}) {
      const std::string img = kEn + "img" + std::to_string(n) + ".jpg";
      if (c.imageStatus == 200)
        Answer(img, c.imageBody);
      else
        AnswerStatus(img, c.imageStatus);
      const std::string url = kEn + "url" + std::to_string(n) + ".html";
      if (c.linkStatus == 200)
        Answer(url, c.linkBody);
      else
        AnswerStatus(url, c.linkStatus, c.linkBody);
    }
    LoadRoom();
    ASSERT_TRUE(RunUntil([&] { return TvAdvert().finished; }));
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_EQ(TvAdvert().pictureReplaced, c.replaced);
    // The material shows the fetched picture, or still its own.
    EXPECT_EQ(!TvAdvert().img_path.empty() && OwnPicture()->name == TvAdvert().img_path, c.replaced);
    EXPECT_EQ(TvAdvert().URL, c.url);
    if (c.logged) {
      // Compares only the beginning of the line, so details may follow the expected text.
      EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const LogLine& l) {
        return l.level == LogLevel::Error && l.text.starts_with(c.logged);
      }));
    }
    // A tap opens the link when there is one, and nothing else.
    devicePtr->openedUrls.clear();
    Play("tap-object TvScreen\nwait 0.1");
    // The tap depends on the link alone: with a failed picture and a good link the television's
    // own picture still opens it.
    EXPECT_EQ(devicePtr->openedUrls.size(), c.url.empty() ? 0u : 1u);
  }
}

TEST_F(TvAdvertTest, AnEmptyServerAsksNothingAndALinkThatIsNotAWebAddressIsNotOpened) {
  Settings().serverPath.clear();
  LoadRoom();
  // The advert has to report its end even when there is no server to ask, or this wait would never
  // be met.
  ASSERT_TRUE(RunUntil([&] { return TvAdvert().finished; }));
  EXPECT_TRUE(fake->requested.empty());

  Settings().serverPath = kServer;
  Answer("TVscreen/switch.html", "on");
  Answer("TVscreen/number.html", "1");
  Answer(kEn + "url1.html", "file:///etc/passwd");
  devicePtr->language = SystemLanguage::English;
  // Leaves the room and comes back, since the advert that finished without a server would not ask
  // again by itself.
  engine->scenes.LoadScene("Title");
  player.Frames(2);
  LoadRoom();
  ASSERT_TRUE(RunUntil([&] { return TvAdvert().finished; }));
  // The address is kept just as it was received. It is refused only when the tap tries to open it.
  EXPECT_EQ(TvAdvert().URL, "file:///etc/passwd");
  Play("tap-object TvScreen\nwait 0.1");
  EXPECT_TRUE(devicePtr->openedUrls.empty());
}

// Works like the television's tests, but the title asks for a count, then one picture and its
// link, and keeps the number shown last in the store under TITLE_NEWS_NO. Tests that depend on the
// turn set that key before loading the title.
class TitleAdvertTest : public OnlineSceneTest {
 protected:
  TitleAdvertTest() { UseFakeWeb(); }
  void ServeAdverts(int count) {
    Answer("TitleBtn/value.html", std::to_string(count));
    for (int n = 1; n <= count; ++n) {
      // All the adverts share one picture, so only the number in the link tells which of them was
      // chosen.
      Answer("TitleBtn/img" + std::to_string(n) + ".png", SampleFile("TitleBtn/img1.png"));
      Answer("TitleBtn/url" + std::to_string(n) + ".html",
             "https://wumbles.example.com/news/" + std::to_string(n));
    }
  }
  void LoadTitle() {
    Load("Title", 1);
    ASSERT_TRUE(RunUntil([&] { return TitleAdvert().finished; }));
  }
};

// The adverts take turns: one further at each start, 1 again after the last
// or when the set has shrunk below the number shown last.
TEST_F(TitleAdvertTest, TakesTurnsOverTheNumberShownLast) {
  ServeAdverts(3);
  struct Case {
    std::optional<int> stored;
    int shown;
  };
  // The absent key has to come first, because each load stores the number it shows. With three
  // adverts a stored 2 gives 3, a stored 3 would give 4 and so returns to 1, and -7 is also
  // outside the range and gives 1.
  for (const Case c : {Case{std::nullopt, 1}, Case{1, 2}, Case{2, 3}, Case{3, 1}, Case{5, 1}, Case{-7, 1}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    if (c.stored)
      engine->store().SetInt("TITLE_NEWS_NO", *c.stored);
    else
      ASSERT_FALSE(engine->store().HasKey("TITLE_NEWS_NO"));
    LoadTitle();
    EXPECT_EQ(TitleAdvert().no, c.shown);
    EXPECT_EQ(engine->store().GetInt("TITLE_NEWS_NO"), c.shown);
    EXPECT_EQ(TitleAdvert().URL, "https://wumbles.example.com/news/" + std::to_string(c.shown));
    EXPECT_TRUE(TitleAdvert().pictureShown);
  }
}

TEST_F(TitleAdvertTest, ThePictureSizesTheButtonAndAPressOpensTheLink) {
  ServeAdverts(1);
  Load("Title", 1);
  // Fetched before the advert has finished, so that the same image can be checked both without and
  // with its picture.
  auto* image = world().Find("TitleNewsBtn")->GetComponent<ui::RawImage>();
  // Nothing to show yet: the button takes no touch.
  EXPECT_FALSE(image->raycastTarget);
  ASSERT_TRUE(RunUntil([&] { return TitleAdvert().finished; }));
  EXPECT_TRUE(image->raycastTarget);
  ASSERT_NE(image->texture, nullptr);
  // The size is the picture's own in pixels and the scale is a separate factor, so a picture of
  // another size changes the first and not the second.
  EXPECT_EQ(world().Find("TitleNewsBtn")->GetComponent<ui::RectTransform>()->sizeDelta,
            vec2(image->texture->Width(), image->texture->Height()));
  EXPECT_FLOAT_EQ(world().Find("TitleNewsBtn")->transform.LocalScale().x, 640.0f / 750.0f);
  Play("tap-object TitleNewsBtn\nwait 0.1");
  EXPECT_EQ(devicePtr->openedUrls, std::vector<std::string>{"https://wumbles.example.com/news/1"});
  EXPECT_EQ(engine->Dump()["titleAdvert"]["no"], 1);
}

TEST_F(TitleAdvertTest, StopsAtTheFirstFailureAndANoneCountKeepsTheNumber) {
  struct Case {
    const char* name;
    std::string value;  // "" for a 404
    int png;            // 200 (a picture), 201 (not a picture), or the failing status
    size_t requests;
    int storedAfter;  // TITLE_NEWS_NO after, from 2
    bool shown;
  };
  // From a stored 2 the next advert is 3, so only img3 and url3 are ever asked for. A bad count
  // leaves the 2 alone. A bad picture ends the sequence before the link, yet the 3 is stored, so
  // the next start moves on instead of trying the same advert again.
  const Case cases[] = {
      {"value 0", "0", 200, 1, 2, false},
      {"value negative", "-1", 200, 1, 2, false},
      {"value not a number", "x", 200, 1, 2, false},
      {"value 404", "", 200, 1, 2, false},
      {"picture 404", "3", 404, 2, 3, false},
      {"picture not a picture", "3", 201, 2, 3, false},
      {"all well", "3", 200, 3, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->requested.clear();
    // Set again for each case, as an earlier one may have left a 3.
    engine->store().SetInt("TITLE_NEWS_NO", 2);
    if (c.value.empty())
      AnswerStatus("TitleBtn/value.html", 404);
    else
      Answer("TitleBtn/value.html", c.value);
    // The 201 is only a mark within the table: that case is served as an ordinary answer whose
    // body is not a picture.
    if (c.png == 200)
      Answer("TitleBtn/img3.png", SampleFile("TitleBtn/img3.png"));
    else if (c.png == 201)
      Answer("TitleBtn/img3.png", "<html>moved</html>");
    else
      AnswerStatus("TitleBtn/img3.png", c.png);
    Answer("TitleBtn/url3.html", "https://wumbles.example.com/news/3");
    LoadTitle();
    EXPECT_EQ(fake->requested.size(), c.requests);
    EXPECT_EQ(engine->store().GetInt("TITLE_NEWS_NO"), c.storedAfter);
    EXPECT_EQ(TitleAdvert().pictureShown, c.shown);
    // Without a link a press opens nothing.
    devicePtr->openedUrls.clear();
    // Calls the method directly, so the result does not depend on whether the button takes
    // touches.
    TitleAdvert().MoveURL();
    EXPECT_EQ(devicePtr->openedUrls.size(), c.shown ? 1u : 0u);
  }
}

// The version label of the title and of the about page, the about page's
// four links.
TEST_F(TitleAdvertTest, VersionLabelsAndTheAboutPageLinks) {
  devicePtr->version = "1.0.3";
  Settings().serverPath.clear();
  Load("Title");
  EXPECT_EQ(world().Find("versionText")->GetComponent<ui::Text>()->text, "ver 1.0.3");

  // The four addresses all differ, so the list of opened ones also shows that each button leads to
  // its own page.
  Settings().homePage = "https://maker.test/";
  Settings().privacyPage = "https://maker.test/privacy";
  Settings().tradePage = "https://maker.test/trade";
  Settings().storePage = "https://store.test/wumbles";
  LoadRoom();
  Play("tap-object btn_setting\nwait 0.5\ntap-object BtnAbout\nwait 0.5");
  // The about page's label is VersionText and the title's is versionText; the names differ only in
  // the case of one letter.
  EXPECT_EQ(world().Find("VersionText")->GetComponent<ui::Text>()->text, "ver 1.0.3");
  Play(
      "tap-object BtnHomePage\nwait 0.2\ntap-object BtnPrivacy\nwait 0.2\ntap-object BtnTrade\nwait 0.2\n"
      "tap-object BtnStorePage\nwait 0.2");
  EXPECT_EQ(devicePtr->openedUrls,
            (std::vector<std::string>{"https://maker.test/", "https://maker.test/privacy",
                                      "https://maker.test/trade", "https://store.test/wumbles"}));
  // Only web addresses are opened.
  devicePtr->openedUrls.clear();
  WebViewManager::Instance()->MoveURL("javascript:alert(1)");
  WebViewManager::Instance()->MoveURL("");
  // A good beginning is not enough: a line feed inside the address makes the whole of it refused.
  WebViewManager::Instance()->MoveURL("https://ok.test/a\nb");
  EXPECT_TRUE(devicePtr->openedUrls.empty());
}

// White space around the number is dropped, so " 12\r\n" gives 12, but whatever else is left over
// refuses the whole text. Negative numbers are read here; it is the adverts that turn them down as
// counts.
TEST(OnlineText, CountsAreWholeNumbersOf32Bits) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Both ends of the range are tried: 2147483647 is read and one more is refused rather than
  // wrapped, while -2147483648 still fits. Only plain decimal digits count, so 0x10 and a digit of
  // another script give nothing.
  for (const Case c :
       {Case{"3", 3}, Case{" 12\r\n", 12}, Case{"+4", 4}, Case{"-2", -2}, Case{"0", 0},
        Case{"2147483647", 2147483647}, Case{"2147483648", std::nullopt}, Case{"-2147483648", INT32_MIN},
        Case{"1000000000000000000000000000000", std::nullopt}, Case{"", std::nullopt},
        Case{" ", std::nullopt}, Case{"3a", std::nullopt}, Case{"1 2", std::nullopt},
        Case{"0x10", std::nullopt}, Case{"-", std::nullopt}, Case{"٣", std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(online_text::ParseCount(c.text), c.value);
  }
  EXPECT_TRUE(online_text::IsSwitchOn("on"));
  // Unlike a count, the switch is compared without trimming or changing case.
  for (const char* off : {"on\n", " on", "On", "", "onn"}) EXPECT_FALSE(online_text::IsSwitchOn(off)) << off;
  // The length 7 is given because the text holds a zero byte, at which a plain literal would end.
  // The two control bytes come out as readable escapes, and the printable [2J between them and the
  // b is kept.
  EXPECT_EQ(online_text::Printable(std::string("a\0\x1b[2Jb", 7), 40), "a\\x00\\x1b[2Jb");
}

TEST(TextureBogusExtensions, RecognisesTheMissingAndThePlaceholderPicture) {
  EXPECT_TRUE(TextureBogusExtensions::Equivalent({}, {}));
  const std::vector<uint8_t> a{1, 2, 3}, b{1, 2, 4}, c{1, 2};
  EXPECT_TRUE(TextureBogusExtensions::Equivalent(a, a));
  EXPECT_FALSE(TextureBogusExtensions::Equivalent(a, b));
  // The shorter list is the beginning of the longer one, so the lengths have to be compared as
  // well as the bytes.
  EXPECT_FALSE(TextureBogusExtensions::Equivalent(a, c));

  EXPECT_TRUE(TextureBogusExtensions::isBogus(nullptr));
  // The placeholder's pixels, as a texture holds them (bottom row first).
  std::vector<uint8_t> top = TextureBogusExtensions::PlaceholderPixels(), rows;
  // A row is 8 pixels of 4 bytes, which makes 32. Copying starts with row 7 at byte 224 and ends
  // with row 0, turning the top-first pixels into the order a texture holds.
  for (int y = 7; y >= 0; --y) rows.insert(rows.end(), top.begin() + y * 32, top.begin() + y * 32 + 32);
  auto placeholder = Texture::FromPixels(8, 8, rows);
  // Ties the two forms of the placeholder together: encoding its pixels has to give exactly the
  // stored PNG bytes.
  EXPECT_EQ(EncodePng(*placeholder), TextureBogusExtensions::PLACEHOLDER_PNG);
  EXPECT_TRUE(TextureBogusExtensions::isBogus(placeholder.get()));
  rows[0] = 0;  // one pixel differs
  EXPECT_FALSE(TextureBogusExtensions::isBogus(Texture::FromPixels(8, 8, rows).get()));
  // 16 by 4 pixels take 256 bytes, just as 8 by 8 do, so the same amount of data in another shape
  // must not pass for the placeholder.
  EXPECT_FALSE(
      TextureBogusExtensions::isBogus(Texture::FromPixels(16, 4, std::vector<uint8_t>(256, 255)).get()));
}

TEST(OnlineSettings, ReadsTheConfigurationAndRefusesWhatIsNotAWebAddress) {
  std::string error;
  auto s = OnlineSettings::Parse(R"({"server": "https://a.test/app", "store_page": "https://s.test/",
                                     "timeout_seconds": 3})",
                                 error);
  EXPECT_EQ(error, "");
  // The closing slash is added when it is absent, because paths such as TVscreen/switch.html are
  // appended directly.
  EXPECT_EQ(s.serverPath, "https://a.test/app/");
  EXPECT_EQ(s.storePage, "https://s.test/");
  EXPECT_EQ(s.timeoutSeconds, 3);
  // In turn: broken JSON, JSON that is not an object, a scheme that is not for the web, a server
  // of the wrong type, a timeout of zero and a negative size limit.
  for (const char* bad : {"{", "[]", R"({"server": "ftp://a.test/"})", R"({"server": 3})",
                          R"({"timeout_seconds": 0})", R"({"text_max_bytes": -1})"}) {
    SCOPED_TRACE(bad);
    s = OnlineSettings::Parse(bad, error);
    EXPECT_NE(error, "");
    // After an error the server is empty, and with an empty server the adverts ask for nothing.
    EXPECT_EQ(s.serverPath, "");
  }
  // The shipped file reads.
  std::ifstream in(std::string(WUMBLES_SOURCE_DIR) + "/assets/online/content.json");
  std::ostringstream text;
  text << in.rdbuf();
  s = OnlineSettings::Parse(text.str(), error);
  // The error still held the last refusal before this call, so Parse has to clear it when it
  // succeeds.
  EXPECT_EQ(error, "");
  EXPECT_TRUE(IsWebAddress(s.serverPath));
  for (const std::string* page : {&s.storePage, &s.homePage, &s.privacyPage, &s.tradePage})
    EXPECT_TRUE(IsWebAddress(*page)) << *page;
}

}  // namespace
