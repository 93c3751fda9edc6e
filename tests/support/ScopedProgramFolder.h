// A private program folder for one test: TABRINO_HOME points at a fresh folder for the
// life of the object, so the settings and port maps a test writes never meet the user's
// own or those of a test running beside it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace support {

class ScopedProgramFolder {
public:
    explicit ScopedProgramFolder(const char *prefix = "tabrino-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        const char *old = std::getenv("TABRINO_HOME");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        if (!m_path.empty())
            setenv("TABRINO_HOME", m_path.c_str(), 1);
    }
    ~ScopedProgramFolder() {
        if (m_hadOld)
            setenv("TABRINO_HOME", m_old.c_str(), 1);
        else
            unsetenv("TABRINO_HOME");
        std::error_code ec;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ec);
    }
    ScopedProgramFolder(const ScopedProgramFolder &) = delete;
    ScopedProgramFolder &operator=(const ScopedProgramFolder &) = delete;

    bool Made() const { return !m_path.empty(); }
    const std::string &Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_old;
    bool m_hadOld = false;
};

} // namespace support
