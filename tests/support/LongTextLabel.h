// Label files of long texts within every bound, as a tester made them: texts of words of 64
// letters, no word like another (nothing measured once serves twice), each text in the
// title and in the data of a text object, the objects spread over the default page.
#pragma once

#include <cstdio>
#include <string>

namespace fixtures {

// Words of 64 letters, each its own, cut at `length` characters.
inline std::string LongTextWords(int length, unsigned seed) {
    std::string text;
    text.reserve(static_cast<size_t>(length));
    unsigned state = seed * 2654435761u + 1;
    while (static_cast<int>(text.size()) < length) {
        if (!text.empty())
            text += ' ';
        for (int i = 0; i < 64 && static_cast<int>(text.size()) < length; ++i) {
            state = state * 1103515245u + 12345u;
            text += static_cast<char>('a' + (state >> 16) % 26);
        }
    }
    return text;
}

// A text object line with the tail a new text object writes (ASCII text only).
inline std::string TextObjectLine(double x, double y, const std::string &text) {
    char head[128];
    std::snprintf(head, sizeof head, "text:%.2f,%.2f,%.2f,%.2f,", x, y, x + 0.9, y + 0.2);
    return head + text + ",,0," + text + ",0.010417,0,16777215,1,1,16,Arial,0,0,0,1,0,0,0,0,0,0,1,2,0,0,0;";
}

// The whole file in its bytes (UTF-16LE, CR LF after every line): `count` texts of `length`
// characters. 235 of 65,536 make 61.6 MB, 1,000 of 16,000 make 64 MB.
inline std::string LongTextLabelBytes(int count, int length) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(count) * (4 * static_cast<size_t>(length) + 256) + 128);
    auto line = [&bytes](const std::string &text) {
        for (char c : text) {
            bytes += c;
            bytes += '\0';
        }
        bytes.append("\r\0\n\0", 4);
    };
    line("Tabrino_Format_Version:1.00");
    line("paper:295,378;");
    for (int i = 0; i < count; ++i)
        line(TextObjectLine((i * 37 % 250) / 96.0, (i * 23 % 350) / 96.0,
                            LongTextWords(length, static_cast<unsigned>(i))));
    return bytes;
}

} // namespace fixtures
