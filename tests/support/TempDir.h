// A private folder for one test under TMPDIR, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
public:
    explicit TempDir(const std::string &prefix = "tabrino-test") {
        std::string t = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp fills in the XXXXXX with a unique suffix; when it fails the path stays empty and
        // the destructor removes nothing.
        m_path = mkdtemp(t.data()) ? t : std::string();
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return m_path; }
    std::string File(const std::string &name, const std::string &content) const {
        const std::string p = m_path + "/" + name;
        // Written in binary so the bytes land unchanged; the path comes back whether or not the
        // write succeeded.
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

private:
    std::string m_path;
};
