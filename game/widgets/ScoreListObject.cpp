#include "game/widgets/ScoreListObject.h"

#include "engine/core/Format.h"

#include "game/widgets/FitToRoom.h"

#include <initializer_list>

using namespace engine;

namespace {
constexpr const char* kRowImage = "ui_hp_boss_1.png";
constexpr const char* kOwnRowImage = "ui_hp_boss_2.png";
constexpr const char* kFont = "font/font.ttf";
constexpr float kFontSize = 18.f;
constexpr float kRowScale = 0.8f;
constexpr int kFreshRank = 5;
constexpr float kRankX = 20.f;
constexpr float kNameXFraction = 0.3f;
constexpr float kScoreXFraction = 0.7f;
// The room of each text ends this far before the next one (or the strip's end) begins.
constexpr float kTextGap = 10.f;
// A name is shrunk to fit its room down to this scale; a longer one is cut with an ellipsis.
constexpr float kSmallestName = 0.7f;
constexpr Color4B kRowText{255, 255, 255, 255};
constexpr Color4B kOwnRowText{255, 255, 0, 255};

Label* makeRowLabel(const std::string& text, float x, float y) {
    auto* label = Label::createWithTTF(text, kFont, kFontSize);
    label->setTextColor(kRowText);
    label->setAnchorPoint(Vec2(0.f, 0.5f));
    label->setPosition(x, y);
    return label;
}
} // namespace

ScoreListObject* ScoreListObject::create() {
    return createAutoreleased<ScoreListObject>();
}

ScoreListObject::~ScoreListObject() {
    if (rowSprite)
        rowSprite->release();
}

void ScoreListObject::initScoreOfListObjectFirst(const char* name, int, int score_, int tankId_,
                                                 bool isOwnRow) {
    rank = kFreshRank;
    score = score_;
    playerName = name ? name : "";
    tankId = tankId_;

    Sprite* strip = Sprite::create(kRowImage);
    strip->setScale(kRowScale);
    const Size rowSize = strip->getContentSize();
    const float midY = 0.5f * rowSize.height;

    rankLabel = makeRowLabel(format("# %d", rank), kRankX, midY);
    nameLabel =
        makeRowLabel(format("%s", playerName.c_str()), kNameXFraction * rowSize.width, midY);
    scoreLabel = makeRowLabel(format("%d", score), kScoreXFraction * rowSize.width, midY);

    if (isOwnRow) {
        strip = Sprite::create(kOwnRowImage);
        strip->setScale(1.0f);
        for (Label* label : {rankLabel, nameLabel, scoreLabel})
            label->setTextColor(kOwnRowText);
    }
    strip->addChild(rankLabel);
    strip->addChild(nameLabel);
    strip->addChild(scoreLabel);

    if (rowSprite)
        rowSprite->release();
    strip->retain();
    rowSprite = strip;
    rowWidth_ = rowSize.width;
    setTextFittingWidth(nameLabel, format("%s", playerName.c_str()),
                        (kScoreXFraction - kNameXFraction) * rowWidth_ - kTextGap, kSmallestName);
    fitNumbers();
}

// Ranks and scores are never cut, only shrunk: a five-digit position or the largest score keeps
// every digit and stays clear of the name and of the strip's end.
void ScoreListObject::fitNumbers() {
    fitLabelToWidth(rankLabel, kNameXFraction * rowWidth_ - kRankX - kTextGap);
    fitLabelToWidth(scoreLabel, (1.f - kScoreXFraction) * rowWidth_ - kTextGap);
}
