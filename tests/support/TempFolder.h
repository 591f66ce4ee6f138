#pragma once
// A fresh folder under the system's temporary folder, removed with its
// content when the object goes.
#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace TestSupport
{

class TempFolder
{
public:
    TempFolder()
    {
        std::random_device random;
        path = std::filesystem::temp_directory_path() /
               ("tt-test-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code code;
        std::filesystem::remove_all(path, code);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path / name; }

    // Names of the entries directly in the folder, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path;
};

} // namespace TestSupport
