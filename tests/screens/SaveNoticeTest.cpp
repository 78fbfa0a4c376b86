// The title and result screens tell the player when the progress cannot be saved.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GameHost.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/ui/Label.h"
#include "screens/ResultManagerScript.h"
#include "screens/TitleManagerScript.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

namespace fs = std::filesystem;

class SaveNotice : public ::testing::Test {
protected:
    test::DataFolder folder;
    test::LogCapture log;  // keeps the notices off the test's output
    std::unique_ptr<GameHost> host;

    void Open() {
        host = std::make_unique<GameHost>(HostSettings{.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 3, .dataDir = folder.Path().string()});
        std::string error;
        ASSERT_TRUE(host->Open(error)) << error;
    }
    void Show(const std::string& scene) {
        host->World().Scenes().LoadScene(scene);
        host->Frames(2);
    }
    /// The screen's notice, or null while it is hidden.
    const eng::Label* Notice() {
        const eng::Label* label = nullptr;
        if (auto* title = host->World().FindObjectOfType<TitleManagerScript>()) label = title->SaveNoticeLabel.Get();
        if (auto* screen = host->World().FindObjectOfType<ResultManagerScript>()) label = screen->SaveNoticeLabel.Get();
        if (!label) return nullptr;
        return label->GetNode().ActiveInHierarchy() ? label : nullptr;
    }
};

TEST_F(SaveNotice, IsHiddenWhileSavesWork) {
    Open();
    Show("TitleScene");
    EXPECT_EQ(Notice(), nullptr);
    Show("ResultScene");
    EXPECT_EQ(Notice(), nullptr);
}

TEST_F(SaveNotice, TheTitleSaysWhyNothingIsSaved) {
    fs::create_directory(folder.File());  // PDATA.bin is a folder
    Open();
    Show("TitleScene");
    const eng::Label* notice = Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->text.find("セーブできません"), std::string::npos) << notice->text;
    EXPECT_NE(notice->text.find("PDATA.bin がファイルではありません"), std::string::npos) << notice->text;
}

TEST_F(SaveNotice, TheResultSaysTheRunWasNotSaved) {
    Open();
    Show("TitleScene");
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    ASSERT_NE(pdata, nullptr);
    // The data folder goes away during the run: the save at its end fails.
    fs::remove_all(folder.Path());
    std::ofstream(folder.Path()) << "not a folder";
    pdata->KonkaiClearStageNo = 3;
    pdata->GameData.PlayCt += 1;
    EXPECT_FALSE(pdata->SaveData());
    Show("ResultScene");
    const eng::Label* notice = Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(notice->text.find("この結果はセーブできませんでした"), std::string::npos) << notice->text;
    EXPECT_NE(notice->text.find("データフォルダに書き込めません"), std::string::npos) << notice->text;
    fs::remove(folder.Path());
    fs::create_directory(folder.Path());  // for the folder's own clean-up
}

}  // namespace
}  // namespace kz
