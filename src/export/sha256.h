// SHA-256 (FIPS 180-4), for the fingerprint of the observation file that the
// exports name as their source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tvdata {

class Sha256 {
public:
    Sha256();
    void add(const void* data, size_t n);
    // The digest as 64 lower-case hex digits; the object is spent afterwards.
    std::string hex();

private:
    void block(const uint8_t* p);
    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> buf_{};
    size_t used_ = 0;
    uint64_t bytes_ = 0;
};

}  // namespace tvdata
