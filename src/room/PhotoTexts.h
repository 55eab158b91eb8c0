#pragma once
// The words of photo mode and of the album, in the four languages.

#include <string>

enum class PhotoText {
  PhotoButton,   // the room's button that starts photo mode
  Shutter,       // the shutter button
  Back,          // leaves photo mode
  Hint,          // how to frame the view
  Saved,         // a photo was written
  SaveFailed,    // the folder cannot be written or the disk is full
  NoFrames,      // this run draws nothing to take
  AlbumTab,      // the picture book's album tab
  AlbumEmpty,    // no photos in the folder
  SavedIn,       // before the folder's path
  Delete,        // the full view's delete button
  DeleteAsk,     // the confirmation
  DeleteFailed,  // the file could not be removed
};

// The text in the language of "KEY_LANGUAGE" languageNo (2 English,
// 3 Traditional, 4 Simplified Chinese; any other number Japanese).
[[nodiscard]] const std::string& PhotoString(PhotoText text, int languageNo);
