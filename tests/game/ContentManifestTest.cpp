// Every file the game asks for while a match is played and left must be one the asset
// generator makes: a name the manifest lacks would be missing on every player's machine.
#include "battle/BattleFixture.h"

#include "engine/core/FileUtils.h"
#include "game/battle/BattleGlobals.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {

std::set<std::string> manifestNames() {
    std::set<std::string> names;
    std::ifstream in(std::string(TEST_RES_ROOT) + "/res/manifest.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string path, name;
        if (std::getline(fields, path, '\t') && std::getline(fields, name, '\t')) {
            names.insert(name);
            // Sheets look their parts up again by full path.
            names.insert(std::string(TEST_RES_ROOT) + "/res/" + path);
        }
    }
    return names;
}

TEST(ContentManifest, AMatchPlayedAndLeftAsksOnlyForGeneratedFiles) {
    const std::set<std::string> manifest = manifestNames();
    ASSERT_GT(manifest.size(), 200u);

    BattleFixture battle(5);
    GameScene* layer = battle.start();
    ASSERT_NE(layer, nullptr);
    ScriptedPilot pilot(layer);
    for (int i = 0; i < 1500; ++i) {
        pilot.fly();
        battle.step();
        pilot.chooseUpgrade();
    }
    // Leave through the pause panel's home button to the front page.
    layer->addPasueUi();
    ASSERT_NE(btn_home, nullptr);
    btn_home->simulateEvent(engine::TouchEventType::ENDED);
    battle.step(45);

    const auto& files = engine::FileUtils::instance();
    EXPECT_TRUE(files.missingLookups().empty()) << files.missingLookups().front();
    std::vector<std::string> found = files.foundLookups();
    EXPECT_GT(found.size(), 50u);
    for (const std::string& name : found)
        EXPECT_TRUE(manifest.count(name)) << name << " is not made by the asset generator";
}

} // namespace
