/*
 * Exercises the scene tree: child order, drawing, opacity, transforms, enter and exit, and who
 * owns a node. Trees are built mainly from probe nodes that write their names to a shared list as
 * they are drawn, so one visit of the root leaves a list that shows order and omissions. Lifetime
 * checks first drain the autorelease pool, so that the tree is the last owner, and then compare
 * the count of live objects before and after a visit or a removal. Transform checks compare boxes
 * and converted points with results worked out by hand.
 */
#include "engine/core/Node.h"
#include "engine/render/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records its name when drawn; may remove a sibling from inside its own draw.
class ProbeNode : public Node {
public:
    // The node is handed back autoreleased, so a caller must give it a parent or a RefPtr before
    // the pool is drained. The log is borrowed, not copied, and must outlive every visit.
    static ProbeNode* create(std::string name, std::vector<std::string>* log) {
        auto* n = new ProbeNode();
        n->init();
        n->setName(std::move(name));
        n->log_ = log;
        n->autorelease();
        return n;
    }
    // The name is logged before the removal, so a node that removes itself still shows up as
    // drawn. The victim is cleared after use because the removal may drop its last owner, and a
    // second visit must not touch it again.
    void draw(RenderContext&, const Affine&, uint8_t opacity) override {
        log_->push_back(getName());
        lastOpacity = opacity;
        if (victim) {
            victim->removeFromParent();
            victim = nullptr;
        }
    }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    // Counted before the base class runs, the reverse of onEnter, so that the probe's own step is
    // the outer one on the way out.
    void onExit() override {
        ++exits;
        Node::onExit();
    }
    // Not owned: it must still be alive when this node is drawn. It may be a sibling, a child or
    // the node itself.
    Node* victim = nullptr;
    int enters = 0, exits = 0;
    uint8_t lastOpacity = 0;

private:
    std::vector<std::string>* log_ = nullptr;
};

// Gives the children in the order the parent keeps them, which the tests take as the sorted order.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> names;
    for (const Node* c : parent->getChildren())
        names.push_back(c->getName());
    return names;
}

// The tolerance absorbs float rounding, for instance in the sine and cosine of a quarter turn.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class NodeTest : public ::testing::Test {
protected:
    // Runs after the test's own RefPtrs are gone but before the fixture's members are, so the log
    // still exists while leftover nodes are released. Draining here also keeps one test's nodes
    // out of the live counts of the next.
    void TearDown() override { AutoreleasePool::instance().drain(); }
    std::vector<std::string> drawn;
    HeadlessRenderer ctx;
};

TEST_F(NodeTest, ChildrenSortByZAndKeepInsertionOrderAmongEquals) {
    RefPtr<Node> parent(Node::create());
    const struct {
        const char* name;
        int z;
    } adds[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}, {"f", 0}};
    for (const auto& add : adds) {
        Node* n = Node::create();
        n->setName(add.name);
        parent->addChild(n, add.z);
    }
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));

    // Re-ordering moves a node among the other z's but keeps its insertion rank among equals.
    parent->getChildByName("f")->setLocalZOrder(-1);
    // 5 is above d's 2, so a goes from the middle of the list to its end.
    parent->getChildByName("a")->setLocalZOrder(5);
    EXPECT_EQ(childNames(parent.get()), (std::vector<std::string>{"b", "e", "f", "c", "d", "a"}));
}

TEST_F(NodeTest, VisitDrawsNegativeZFirstThenSelfAndSkipsInvisibleSubtrees) {
    RefPtr<ProbeNode> root(ProbeNode::create("root", &drawn));
    root->addChild(ProbeNode::create("front", &drawn), 1);
    root->addChild(ProbeNode::create("back", &drawn), -1);
    auto* hidden = ProbeNode::create("hidden", &drawn);
    hidden->addChild(ProbeNode::create("hiddenChild", &drawn));
    hidden->setVisible(false);
    // Added before "middle" at the same z: were it visible, it and its child would be logged
    // between "root" and "middle".
    root->addChild(hidden, 0);
    root->addChild(ProbeNode::create("middle", &drawn), 0);

    root->visit(ctx, Affine{}, 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "middle", "front"}));
}

TEST_F(NodeTest, OpacityCascadesOnlyWhenTheParentAsksForIt) {
    RefPtr<ProbeNode> parent(ProbeNode::create("parent", &drawn));
    auto* child = ProbeNode::create("child", &drawn);
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);

    // Without cascading the child starts from the 255 given to visit, not from its parent's 128,
    // so its own 128 comes out unchanged.
    parent->visit(ctx, Affine{}, 255);
    EXPECT_EQ(parent->lastOpacity, 128);
    EXPECT_EQ(child->lastOpacity, 128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(true);
    parent->visit(ctx, Affine{}, 255);
    // Now the parent's 128 scales the child's: 128 * 128 / 255 is 64.25, kept as 64.
    EXPECT_EQ(child->lastOpacity, 64);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

TEST_F(NodeTest, RemovingALaterSiblingDuringVisitIsSafeAndSkipsIt) {
    RefPtr<Node> root(Node::create());
    auto* killer = ProbeNode::create("killer", &drawn);
    auto* victim = ProbeNode::create("victim", &drawn);
    victim->addChild(ProbeNode::create("victimChild", &drawn));
    root->addChild(killer);
    root->addChild(victim);
    root->addChild(ProbeNode::create("after", &drawn));
    // Both have z 0 and the killer was added first, so the removal comes while the victim is still
    // ahead in the root's walk.
    killer->victim = victim;
    AutoreleasePool::instance().drain(); // only the tree keeps the victim alive now

    // Taken after the drain, so that the difference below counts only what the visit itself freed.
    const long before = Ref::liveCount();
    root->visit(ctx, Affine{}, 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"killer", "after"}));
    EXPECT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(Ref::liveCount(), before - 2); // victim and its child were freed after the walk
}

TEST_F(NodeTest, ANodeRemovingItselfWhileDrawnLivesUntilTheWalkEnds) {
    RefPtr<Node> root(Node::create());
    auto* quitter = ProbeNode::create("quitter", &drawn);
    // At z -1 the child is drawn before its parent, so it is already in the log when the quitter
    // takes itself off.
    quitter->addChild(ProbeNode::create("quitterChild", &drawn), -1);
    root->addChild(quitter);
    root->addChild(ProbeNode::create("after", &drawn));
    quitter->victim = quitter;
    AutoreleasePool::instance().drain(); // only the tree keeps the quitter alive now

    const long before = Ref::liveCount();
    root->visit(ctx, Affine{}, 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"quitterChild", "quitter", "after"}));
    EXPECT_EQ(Ref::liveCount(), before - 2);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"after"}));
}

TEST_F(NodeTest, ALoneChildRemovedByItsParentsDrawIsNotVisitedAndFreedAfterTheWalk) {
    RefPtr<Node> root(Node::create());
    auto* holder = ProbeNode::create("holder", &drawn);
    auto* only = ProbeNode::create("only", &drawn);
    // At z 0 the child's turn comes after the holder's own draw, by which time it has been
    // removed.
    holder->addChild(only);
    holder->victim = only;
    root->addChild(holder);
    AutoreleasePool::instance().drain();

    const long before = Ref::liveCount();
    root->visit(ctx, Affine{}, 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"holder"}));
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // Only the child goes; the holder still belongs to the root.
    EXPECT_EQ(Ref::liveCount(), before - 1);
}

TEST_F(NodeTest, MovingATurnedScaledNodeGivesExactlyTheTransformOfOnePlacedThereAtOnce) {
    // Moves reuse the cached rotation and scale; the result must be bit-identical to a node that
    // never had another position, since the game reads these positions back.
    auto turnedScaled = [] {
        Node* n = Node::create();
        n->setContentSize(Size(37.3f, 11.9f));
        n->setAnchorPoint({0.5f, 0.5f});
        n->setRotation(33.3f);
        n->setScale(1.7f, 0.6f);
        return n;
    };
    RefPtr<Node> moved(turnedScaled());
    // Placing the node and reading its transform once before the loop makes each later move start
    // from a transform that was already worked out.
    moved->setPosition(5.f, 7.f);
    (void)moved->getNodeToParentTransform();
    const Vec2 targets[] = {{-301.17f, 45.5f}, {1e4f / 3.f, -0.1f}, {0.f, 0.f}};
    for (const Vec2& target : targets) {
        moved->setPosition(target);
        const Affine a = moved->getNodeToParentTransform();
        RefPtr<Node> fresh(turnedScaled());
        fresh->setPosition(target);
        const Affine b = fresh->getNodeToParentTransform();
        // Compared as vectors of floats with ==, without a tolerance, so a difference in the last
        // bit of any of the six values fails.
        EXPECT_EQ(std::vector<float>({a.a, a.b, a.c, a.d, a.tx, a.ty}),
                  std::vector<float>({b.a, b.b, b.c, b.d, b.tx, b.ty}));
    }
    // A rotation after a move still counts.
    moved->setRotation(90.f);
    // The loop's last target was (0, 0), so the anchor is at the world's origin. One unit along
    // local x is scaled by 1.7 and turned a quarter clockwise, which gives (0, -1.7).
    expectNear(moved->convertToWorldSpaceAR({0, 0}), {0, 0});
    expectNear(moved->convertToWorldSpaceAR({1, 0}), {0, -1.7f});
}

TEST_F(NodeTest, BoundingBoxAndWorldConversionFollowAnchorScaleAndRotation) {
    // In the "scaled" row 40 x 20 becomes 80 x 10 about its centre, so the box starts at (100 -
    // 40, 50 - 5) = (60, 45). In the "rotated" row the 40 of width run down from y 50 to 10 and
    // the 20 of height run right from x 100 to 120.
    const struct {
        const char* what;
        Vec2 anchor;
        float sx, sy, rotation;
        Rect box;         // in the parent's space, node at (100, 50), content 40 x 20
        Vec2 localOrigin; // where the node's local (0, 0) lands in the world
    } cases[] = {
        {"plain", {0, 0}, 1, 1, 0, {100, 50, 40, 20}, {110, 60}},
        {"centred", {0.5f, 0.5f}, 1, 1, 0, {80, 40, 40, 20}, {90, 50}},
        {"scaled", {0.5f, 0.5f}, 2, 0.5f, 0, {60, 45, 80, 10}, {70, 55}},
        // 90 degrees clockwise: local +x points down, local +y points right.
        {"rotated", {0, 0}, 1, 1, 90, {100, 10, 20, 40}, {110, 60}},
        {"mirrored", {0, 0}, -1, 1, 0, {60, 50, 40, 20}, {110, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<Node> parent(Node::create());
        // The offset tells the parent's space from the world's: the box stays relative to (100,
        // 50), while converted points come out 10 further on both axes, at (110, 60).
        parent->setPosition(10, 10);
        Node* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(c.anchor);
        n->setPosition(100, 50);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        parent->addChild(n);

        Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.minX(), c.box.minX(), 1e-3f);
        EXPECT_NEAR(box.minY(), c.box.minY(), 1e-3f);
        EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3f);

        // The anchor always sits on the node's position.
        expectNear(n->convertToWorldSpaceAR({0, 0}), {110, 60});
        expectNear(n->convertToWorldSpace(n->getAnchorPointInPoints()), {110, 60});
        // Round trip through world space.
        Vec2 world = n->convertToWorldSpace({7, 3});
        expectNear(n->convertToNodeSpace(world), {7, 3});
        // The AR pair measures from the anchor, the plain pair from the content's corner, so each
        // has to be undone by its own inverse.
        expectNear(n->convertToNodeSpaceAR(n->convertToWorldSpaceAR({-4, 9})), {-4, 9});
        if (c.anchor == Vec2(0, 0) && c.sx > 0)
            expectNear(n->convertToWorldSpace({0, 0}), c.localOrigin);
    }
}

TEST_F(NodeTest, RotationIsClockwise) {
    RefPtr<Node> n(Node::create());
    n->setRotation(90);
    // Local +x turns to screen down (y up means negative y).
    expectNear(n->convertToWorldSpace({10, 0}), {0, -10});
    // Sets the angle rather than adding to it: added to the 90 before, it would leave the node
    // unturned and give (10, 0).
    n->setRotation(-90);
    expectNear(n->convertToWorldSpace({10, 0}), {0, 10});
}

TEST_F(NodeTest, EnterAndExitReachTheSubtreeAndLateChildren) {
    RefPtr<ProbeNode> root(ProbeNode::create("root", &drawn));
    auto* a = ProbeNode::create("a", &drawn);
    auto* aa = ProbeNode::create("aa", &drawn);
    a->addChild(aa);
    root->addChild(a);
    // Having a parent is not enough: nothing runs until the root is entered.
    EXPECT_FALSE(aa->isRunning());

    root->onEnter();
    EXPECT_TRUE(aa->isRunning());
    EXPECT_EQ(aa->enters, 1);

    // Its parent is already running, so addChild itself has to enter it.
    auto* late = ProbeNode::create("late", &drawn);
    a->addChild(late);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(late->enters, 1);

    // Keeps the node readable after its removal, whatever the pool does.
    RefPtr<ProbeNode> keep(late);
    late->removeFromParent();
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(late->exits, 1);
    EXPECT_EQ(late->getParent(), nullptr);

    root->onExit();
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(aa->isRunning());
    EXPECT_EQ(aa->exits, 1);
}

// A child leaving the scene may take its siblings off with it (and with them their last owner):
// the parent's walk over its children holds each one until it ends, for a few children as for
// many.
TEST_F(NodeTest, AChildTakingItsSiblingsOffAsItLeavesLetsEachLeaveOnce) {
    struct Leaver : Node {
        // Points to a counter outside the node, because siblings taken off are freed before the
        // total is checked.
        int* exits = nullptr;
        std::vector<Node*> takesOff;
        void onExit() override {
            ++*exits;
            Node::onExit();
            // Runs inside the root's own walk over its children, so the walk later comes to
            // siblings that have already left and must not make them exit again.
            for (Node* sibling : takesOff)
                sibling->removeFromParent();
            takesOff.clear();
        }
    };
    for (int count : {1, 2, 4, 5, 9}) {
        SCOPED_TRACE(count);
        int exits = 0;
        RefPtr<Node> root(Node::create());
        std::vector<Leaver*> children;
        for (int i = 0; i < count; ++i) {
            auto* child = new Leaver();
            child->exits = &exits;
            root->addChild(child);
            child->release(); // the root is its only owner
            children.push_back(child);
        }
        // With a count of 1 the range is empty and the child simply leaves.
        children.front()->takesOff.assign(children.begin() + 1, children.end());
        root->onEnter();
        root->onExit();
        // For 5, the first exits and takes 4 off, each exiting once, which makes 5. The first
        // alone stays a child, and the other pointers in the vector must not be followed any more.
        EXPECT_EQ(exits, count);
        EXPECT_EQ(root->getChildrenCount(), 1u);
    }
}

TEST_F(NodeTest, ChildLookupAndRemovalReleaseTheChild) {
    RefPtr<Node> parent(Node::create());
    Node* tagged = Node::create();
    parent->addChild(tagged, 0, 42);
    Node* named = Node::create();
    // The explicit std::string picks the overload that takes a name where the call above passes an
    // int tag.
    parent->addChild(named, 3, std::string("turret"));
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(parent->getChildByName("turret"), named);
    EXPECT_EQ(named->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    // Leaves the parent as the only owner, so each removal below frees its child at once and shows
    // in the count.
    AutoreleasePool::instance().drain();

    const long before = Ref::liveCount();
    parent->removeChildByTag(42);
    EXPECT_EQ(Ref::liveCount(), before - 1);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    parent->removeAllChildren();
    EXPECT_EQ(Ref::liveCount(), before - 2);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AddingAChildThatAlreadyHasAParentIsRefused) {
    RefPtr<Node> first(Node::create());
    RefPtr<Node> second(Node::create());
    Node* child = Node::create();
    first->addChild(child);
    // The refusal changes nothing: the child is neither moved nor shared, and stays with its first
    // parent.
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

} // namespace
