// The settings file on disk: a missing file, a huge one read only as far as
// the limit, a folder in its place, the folder made at the first save, and a
// writer's failure handed on.
#include "settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace tallowick::ui;
namespace fs = std::filesystem;

namespace {

class SettingsStore : public testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / fs::path(u8"tallowick_설정_");
        m_root += ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_root);
        fs::create_directories(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A writer that puts the bytes in place, or fails with `failure`.
    CSettingsFile Store(const fs::path& path, std::string failure = {}) {
        return CSettingsFile(path, [this, failure](const fs::path& target, std::string_view bytes) {
            ++m_writes;
            if (!failure.empty())
                return failure;
            std::ofstream(target, std::ios::binary) << bytes;
            return std::string();
        });
    }

    fs::path m_root;
    int m_writes = 0;
};

TEST_F(SettingsStore, NoFileIsOff) {
    CSettingsFile store = Store(m_root / "tallowick.ini");
    const IMeterSettings::ReadResult read = store.Read(100);
    EXPECT_FALSE(read.exists);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(store.Remove(), "");
}

TEST_F(SettingsStore, AHugeFileIsReadOnlyToTheLimit) {
    const fs::path path = m_root / "tallowick.ini";
    { std::ofstream(path, std::ios::binary) << "[meter]\n"; }
    fs::resize_file(path, 100u * 1024 * 1024); // sparse: no 100 MB written
    CSettingsFile store = Store(path);
    const IMeterSettings::ReadResult read = store.Read(1000);
    EXPECT_TRUE(read.exists);
    EXPECT_TRUE(read.error.empty());
    EXPECT_EQ(read.bytes.size(), 1001u);
    EXPECT_EQ(read.bytes.substr(0, 8), "[meter]\n");
}

TEST_F(SettingsStore, AFolderInItsPlaceIsAnError) {
    fs::create_directories(m_root / "tallowick.ini");
    CSettingsFile store = Store(m_root / "tallowick.ini");
    const IMeterSettings::ReadResult read = store.Read(100);
    EXPECT_TRUE(read.exists);
    EXPECT_FALSE(read.error.empty());
}

TEST_F(SettingsStore, TheFirstSaveMakesTheFolder) {
    const fs::path path = m_root / u8"새 폴더" / "tallowick" / "tallowick.ini";
    CSettingsFile store = Store(path);
    EXPECT_EQ(store.Write("a = 1\n"), "");
    EXPECT_EQ(m_writes, 1);
    const IMeterSettings::ReadResult read = store.Read(100);
    EXPECT_TRUE(read.exists);
    EXPECT_EQ(read.bytes, "a = 1\n");
    EXPECT_EQ(store.Location(), path.u16string());
    EXPECT_EQ(store.Remove(), "");
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(SettingsStore, FailuresComeBackWithTheirReason) {
    CSettingsFile failing = Store(m_root / "tallowick.ini", "disk full");
    EXPECT_EQ(failing.Write("a = 1\n"), "disk full");

    { std::ofstream(m_root / "plain") << "x"; } // a file where the folder would go
    CSettingsFile blocked = Store(m_root / "plain" / "tallowick" / "tallowick.ini");
    EXPECT_NE(blocked.Write("a = 1\n"), "");
    EXPECT_EQ(m_writes, 1) << "no write into a folder that could not be made";
}

} // namespace
