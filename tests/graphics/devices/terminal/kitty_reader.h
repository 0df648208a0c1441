// Reads kitty graphics sequences back: their chunks with their keys, and the base64 payload.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using KittyKeys = std::map<std::string, std::string>;

struct KittyChunk {
  KittyKeys keys;
  std::string payload;
};

// The escape sequences one after another, each with its payload where it has one; empty when
// anything lies outside them.
std::vector<KittyChunk> KittyChunks(std::string_view text);

// Strict base64: whole groups of four, '=' only at the very end; empty when not that.
std::vector<uint8_t> FromBase64(const std::string& text);

}  // namespace testing_support
