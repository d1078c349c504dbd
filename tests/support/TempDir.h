/*
 * Gives a test its own new folder under the system's temporary directory and deletes it with all
 * its contents when the object goes out of scope.
 */
#pragma once
// A fresh temporary folder per test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace cctest {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("cannon-clash-test-" + std::to_string(rd()) + std::to_string(rd()));
            std::error_code ec;
            // False also when the folder already exists, so the loop draws another name until this
            // call has made a new one.
            if (std::filesystem::create_directories(m_path, ec)) break;
        }
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same folder a second time, perhaps while the other object still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    // Writes `text` to `name` inside the folder.
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(m_path / name, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace cctest
