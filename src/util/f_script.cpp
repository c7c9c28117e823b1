#include "util/f_script.hpp"

FScript* FScript::ins = nullptr;

FScript::FScript(const lanehold::DeviceClock& device, uint64_t seed, std::filesystem::path assetsDir)
    : clock_(device), rand_(seed), rand2_(seed ^ 0x9E3779B97F4A7C15ULL), assetsDir_(std::move(assetsDir)) {
  ins = this;
}

FScript::~FScript() {
  if (ins == this) ins = nullptr;
}

int64_t FScript::GetCurrentTime() { return ins->clock_.Now(); }
