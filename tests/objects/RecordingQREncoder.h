// The QR library itself, with every call written down, in its place for as long as it lives.
#pragma once

#include <string>
#include <vector>

#include "objects/QREncoder.h"

struct RecordingQREncoder : objects::QREncoder {
    struct Call {
        std::string content, path;
        std::vector<int> args;
    };
    std::vector<Call> calls;
    RecordingQREncoder() { objects::SetQREncoder(this); }
    ~RecordingQREncoder() override { objects::SetQREncoder(nullptr); }
    int Encode(const char *content, const char *path, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
               int a10, int a11, int a12) override {
        calls.push_back({content, path, {a3, a4, a5, a6, a7, a8, a9, a10, a11, a12}});
        return objects::LibraryQREncoder().Encode(content, path, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12);
    }
};
