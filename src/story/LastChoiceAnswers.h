#pragma once
// The three answers of the ending's last choice, as the buttons of the last
// choice window show them. Answer k opens the rows that begin with Satoko
// saying the same wish (LastChoice1 to LastChoice3).

#include <array>

struct LastChoiceAnswer {
  const char* ja;
  const char* en;
  const char* tw;
  const char* cn;
};

inline constexpr std::array<LastChoiceAnswer, 3> LAST_CHOICE_ANSWERS{{
    {"みんなと ずっと いっしょにいたい", "Stay together forever", "永遠和大家在一起", "永远和大家在一起"},
    {"お金持ちに なりたい！", "Make me rich!", "我想變成有錢人！", "我想变成有钱人！"},
    {"わんぶるに なりたい", "Let me be a wumble", "我想變成溫布", "我想变成温布"},
}};

// The answer in the language of "KEY_LANGUAGE" value languageNo (2 English,
// 3 Traditional, 4 Simplified Chinese, anything else Japanese).
[[nodiscard]] constexpr const char* LastChoiceText(const LastChoiceAnswer& answer, int languageNo) {
  switch (languageNo) {
    case 2:
      return answer.en;
    case 3:
      return answer.tw;
    case 4:
      return answer.cn;
    default:
      return answer.ja;
  }
}
