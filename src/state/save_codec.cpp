/*
 * Turns a record's JSON text into the bytes of a stored file and back. Writing replaces non-ASCII
 * bytes, encrypts, encodes as Base64 and puts the length in front; reading undoes these steps in
 * reverse order, each checking its input before the next one runs. Bad file content is thrown as
 * SaveFormatError with the step that found it, while a bad key or a cipher setup failure uses
 * other exception types. The functions share no mutable state, and both cipher directions check
 * the key first.
 */
#include "state/save_codec.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>

namespace lanehold {

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kIvSize = 16;
constexpr size_t kBlockSize = 16;
// A 32-bit length takes at most five groups of seven bits.
constexpr int kMaxPrefixBytes = 5;

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> table{};
  // Zero is the valid value of 'A', so characters outside the alphabet need -1 as their mark.
  for (auto& v : table) v = -1;
  for (size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  }
  return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// Frees the context on every way out, including the throws in the cipher functions.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) > 127) return false;
  }
  return true;
}

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::string_view SaveStepName(SaveStep step) {
  switch (step) {
    case SaveStep::LengthPrefix:
      return "length prefix";
    case SaveStep::Base64:
      return "Base64";
    case SaveStep::Decryption:
      return "decryption";
    case SaveStep::Json:
      return "JSON";
    case SaveStep::RecordShape:
      return "record shape";
  }
  return "unknown step";
}

// OpenSSL reads the key and IV through bare pointers with no length, so a shorter string would be
// read past its end. Sizes are counted in bytes.
void CheckSaveKey(const SaveKey& key) {
  if (key.key.size() != kKeySize || !IsAscii(key.key)) {
    throw std::invalid_argument("the save key must be " + std::to_string(kKeySize) +
                                " ASCII characters (it has " + std::to_string(key.key.size()) +
                                " bytes)");
  }
  if (key.iv.size() != kIvSize || !IsAscii(key.iv)) {
    throw std::invalid_argument("the save IV must be " + std::to_string(kIvSize) +
                                " ASCII characters (it has " + std::to_string(key.iv.size()) +
                                " bytes)");
  }
}

std::string FrameText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + kMaxPrefixBytes);
  auto length = static_cast<uint64_t>(text.size());
  // Example: 300 gives 0xAC (low seven bits 44, plus the continuation bit), then 0x02. A length
  // below 128 takes one byte, and an empty text gives a single zero byte.
  while (length >= 0x80) {
    out.push_back(static_cast<char>((length & 0x7F) | 0x80));
    length >>= 7;
  }
  out.push_back(static_cast<char>(length));
  out.append(text);
  return out;
}

std::string UnframeText(std::string_view bytes) {
  if (bytes.empty()) throw SaveFormatError(SaveStep::LengthPrefix, "the file is empty");
  uint64_t length = 0;
  size_t pos = 0;
  for (;;) {
    if (pos == bytes.size()) {
      throw SaveFormatError(SaveStep::LengthPrefix, "the file ends inside the length");
    }
    // Checked before the next byte is used, so the shift below never exceeds 28.
    if (pos == kMaxPrefixBytes) {
      throw SaveFormatError(SaveStep::LengthPrefix, "the length runs over five bytes");
    }
    const auto b = static_cast<unsigned char>(bytes[pos]);
    length |= static_cast<uint64_t>(b & 0x7F) << (7 * pos);
    ++pos;
    if ((b & 0x80) == 0) break;
  }
  // Five groups can carry 35 bits, so a prefix of permitted size can still exceed the largest
  // signed 32-bit value.
  if (length > 0x7FFFFFFFu) {
    throw SaveFormatError(SaveStep::LengthPrefix, "the length is out of range");
  }
  // Subtracting on the right cannot wrap, because pos never passes the end of the input.
  if (length > bytes.size() - pos) {
    throw SaveFormatError(SaveStep::LengthPrefix,
                          "the length says " + std::to_string(length) + " bytes but only " +
                              std::to_string(bytes.size() - pos) + " follow");
  }
  return std::string(bytes.substr(pos, static_cast<size_t>(length)));
}

std::string EncodeBase64(std::string_view bytes) {
  // Every started group of three bytes becomes four characters; the extra byte holds the
  // terminating NUL that EVP_EncodeBlock writes. For 16 bytes that is 24 + 1, and the resize drops
  // the NUL.
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string DecodeBase64(std::string_view text) {
  // OpenSSL's decoder skips white space and counts the padding as data, so the strict form
  // (the standard alphabet, "=" only as the last one or two characters) is checked here.
  if (text.size() % 4 != 0) {
    throw SaveFormatError(SaveStep::Base64, "the text length " + std::to_string(text.size()) +
                                                " is not a multiple of 4");
  }
  size_t pad = 0;
  // A non-empty text has at least four characters here, so looking at the one before last is in
  // range.
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  // Only the counted padding is left out of the check, so an "=" anywhere earlier is rejected.
  for (size_t i = 0; i + pad < text.size(); ++i) {
    if (kDecode[static_cast<unsigned char>(text[i])] < 0) {
      throw SaveFormatError(SaveStep::Base64,
                            "unexpected character at offset " + std::to_string(i));
    }
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text),
                                static_cast<int>(text.size()));
  if (n < 0) throw SaveFormatError(SaveStep::Base64, "the text does not decode");
  // The decoder returns three bytes for every four characters, padded or not. "QQ==" returns 3,
  // and taking off the padding of 2 leaves the one real byte.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

// Works byte by byte, so the size stays the same and a two-byte UTF-8 character becomes two
// question marks.
std::string ToAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) > 127) c = '?';
  }
  return out;
}

std::string EncryptText(std::string_view plain, const SaveKey& key) {
  CheckSaveKey(key);
  const std::string ascii = ToAscii(plain);
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("the cipher cannot be set up");
  // PKCS#7 adds 1 to 16 bytes, a full block when the text already fills its last one: 16 bytes
  // encrypt to 32.
  std::string cipher(ascii.size() + kBlockSize, '\0');
  int len1 = 0;
  int len2 = 0;
  auto* out = reinterpret_cast<unsigned char*>(cipher.data());
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key.key), Bytes(key.iv)) !=
          1 ||
      EVP_EncryptUpdate(ctx.get(), out, &len1, Bytes(ascii), static_cast<int>(ascii.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + len1, &len2) != 1) {
    throw std::runtime_error("the record cannot be encrypted");
  }
  cipher.resize(static_cast<size_t>(len1) + static_cast<size_t>(len2));
  return EncodeBase64(cipher);
}

std::string DecryptText(std::string_view base64, const SaveKey& key) {
  CheckSaveKey(key);
  const std::string cipher = DecodeBase64(base64);
  // Padding makes even an empty text one block long, so an empty ciphertext cannot come from
  // EncryptText.
  if (cipher.empty() || cipher.size() % kBlockSize != 0) {
    throw SaveFormatError(SaveStep::Decryption, "the ciphertext of " +
                                                    std::to_string(cipher.size()) +
                                                    " bytes is not a whole number of blocks");
  }
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("the cipher cannot be set up");
  std::string plain(cipher.size() + kBlockSize, '\0');
  int len1 = 0;
  int len2 = 0;
  auto* out = reinterpret_cast<unsigned char*>(plain.data());
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, Bytes(key.key), Bytes(key.iv)) !=
          1 ||
      EVP_DecryptUpdate(ctx.get(), out, &len1, Bytes(cipher), static_cast<int>(cipher.size())) !=
          1) {
    throw SaveFormatError(SaveStep::Decryption, "the cipher rejected the data");
  }
  // The last block is held back until this call, which checks and strips its padding; len2 is what
  // remains of it.
  if (EVP_DecryptFinal_ex(ctx.get(), out + len1, &len2) != 1) {
    throw SaveFormatError(SaveStep::Decryption, "bad padding (wrong key or damaged data)");
  }
  plain.resize(static_cast<size_t>(len1) + static_cast<size_t>(len2));
  return ToAscii(plain);
}

std::string EncodeSaveFile(std::string_view json, const SaveKey& key) {
  return FrameText(EncryptText(json, key));
}

std::string DecodeSaveFile(std::string_view bytes, const SaveKey& key) {
  return DecryptText(UnframeText(bytes), key);
}

}  // namespace lanehold
