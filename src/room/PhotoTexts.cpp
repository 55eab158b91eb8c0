/*
 * Looks up a text in two steps: the PhotoText value picks a row, and the language number picks one
 * of its four columns.
 */
#include "room/PhotoTexts.h"

#include "state/DataTables.h"

#include <array>

namespace {

struct Row {
  std::string ja, en, tw, cn;
};

// The rows stand in the order of PhotoText, whose value is the index: Saved is 4 and gives the
// fifth row. A new text needs its row at the same place and a larger array size. The table is
// built on the first call and lives until the program ends.
const std::array<Row, 13>& Rows() {
  static const std::array<Row, 13> rows = {{
      {"写真", "Photo", "拍照", "拍照"},
      {"撮る", "Shoot", "拍攝", "拍摄"},
      {"もどる", "Back", "返回", "返回"},
      {"指で景色を動かして、撮るボタンで写真をとろう", "Slide to frame the view, then press Shoot.",
       "滑動手指調整畫面，再按拍攝", "滑动手指调整画面，再按拍摄"},
      {"写真を保存しました", "Photo saved.", "已儲存照片", "已保存照片"},
      {"写真を保存できませんでした。保存先に書き込めないか、空きがありません",
       "The photo couldn't be saved: the pictures folder can't be written to, or it is full.",
       "無法儲存照片：無法寫入圖片資料夾，或空間已滿", "无法保存照片：无法写入图片文件夹，或空间已满"},
      {"ここでは写真をとれません", "Photos can't be taken here.", "這裡無法拍照", "这里无法拍照"},
      {"アルバム", "Album", "相簿", "相册"},
      {"まだ写真がありません。へやの写真ボタンでとってね",
       "No photos yet. Take some with the Photo button in the room.", "還沒有照片。在房間裡按拍照按鈕吧",
       "还没有照片。在房间里按拍照按钮吧"},
      {"保存先", "Saved in", "儲存位置", "保存位置"},
      {"削除", "Delete", "刪除", "删除"},
      {"この写真を削除しますか？", "Delete this photo?", "要刪除這張照片嗎？", "要删除这张照片吗？"},
      {"写真を削除できませんでした", "The photo couldn't be deleted.", "無法刪除照片", "无法删除照片"},
  }};
  return rows;
}

}  // namespace

const std::string& PhotoString(PhotoText text, int languageNo) {
  // The index is not checked, so text must be one of the enum's named values.
  const Row& row = Rows()[static_cast<size_t>(text)];
  return PickByLanguage(LanguageEnglishFirst(languageNo), row.ja, row.en, row.tw, row.cn);
}
