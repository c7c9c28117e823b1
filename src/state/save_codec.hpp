#pragma once

// The form of a stored record file: a length-prefixed Base64 text of the AES-256-CBC
// (PKCS#7) ciphertext of the record's JSON text, with a fixed key and IV from the build
// settings. Every step that can fail reports itself, so a bad file says where it broke.

#include <stdexcept>
#include <string>
#include <string_view>

namespace lanehold {

// The cipher secrets: 32 and 16 ASCII characters. Never logged or shown.
struct SaveKey {
  std::string key;
  std::string iv;
};

// The step of reading a stored file that failed.
enum class SaveStep { LengthPrefix = 0, Base64 = 1, Decryption = 2, Json = 3, RecordShape = 4 };

// "length prefix", "Base64", "decryption", "JSON", "record shape".
std::string_view SaveStepName(SaveStep step);

// A stored file that cannot be read at `step`; the message starts with the step's name.
class SaveFormatError : public std::runtime_error {
 public:
  SaveFormatError(SaveStep step, const std::string& detail)
      : std::runtime_error(std::string(SaveStepName(step)) + ": " + detail), step_(step) {}
  SaveStep step() const { return step_; }

 private:
  SaveStep step_;
};

// Key or IV of the wrong size. The message names only the sizes.
void CheckSaveKey(const SaveKey& key);

// The text behind a 7-bit-group length prefix (seven bits a byte, low group first, high bit
// set when another byte follows; at most five bytes). Bytes after the text are ignored.
std::string FrameText(std::string_view text);
std::string UnframeText(std::string_view bytes);

// Standard alphabet, "=" padding, no line breaks; decoding accepts nothing else.
std::string EncodeBase64(std::string_view bytes);
std::string DecodeBase64(std::string_view text);

// A character outside 7-bit ASCII becomes '?'.
std::string ToAscii(std::string_view text);

// JSON text to Base64 ciphertext and back. The plaintext goes through ToAscii both ways.
std::string EncryptText(std::string_view plain, const SaveKey& key);
std::string DecryptText(std::string_view base64, const SaveKey& key);

// JSON text to the bytes of a file and back (the framing around the cipher step).
std::string EncodeSaveFile(std::string_view json, const SaveKey& key);
std::string DecodeSaveFile(std::string_view bytes, const SaveKey& key);

}  // namespace lanehold
