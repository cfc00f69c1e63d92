// What a test's file (a memfd standing for an output) holds, whole.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace kestrune {

inline std::string fileText(int fd) {
    std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    return text;
}

}  // namespace kestrune
