/*
 * Checks that InvokeOperation runs a method by its text name on a node's components and returns
 * how many of them had it. Blade logs each call with its argument, which shows that the right
 * method ran with the right value.
 */
#include <gtest/gtest.h>

#include "tests/engine/TestWorld.h"

namespace {

struct Blade : eng::Component {
    std::vector<std::string> calls;
    void Swing() { calls.push_back("Swing"); }
    void SetPower(int p) { calls.push_back("SetPower " + std::to_string(p)); }
    void SetSpeed(float s) { calls.push_back("SetSpeed " + std::to_string(s)); }
    void Say(const char* s) { calls.push_back(std::string("Say ") + s); }
    template <class O>
    void Operations(O& o) {
        // The method's parameter type picks the argument field: int reads intValue, float
        // floatValue and const char* stringValue.
        o("Swing", &Blade::Swing);
        o("SetPower", &Blade::SetPower);
        o("SetSpeed", &Blade::SetSpeed);
        o("Say", &Blade::Say);
    }
};

TEST(Operations, CalledByNameOnEveryComponentThatDeclaresThem) {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        r.Add<Blade>("Blade");
        r.Add<test::Recorder>("Recorder");
        return r;
    }();
    eng::World world(reg, {.contentRoot = test::FixtureContent(), .seed = 1});
    eng::Node& n = world.CreateNode("n");
    auto& a = n.AddComponent<Blade>();
    n.AddComponent<test::Recorder>();  // declares no operations
    auto& b = n.AddComponent<Blade>();
    EXPECT_EQ(eng::InvokeOperation(n, "Swing"), 2);
    EXPECT_EQ(eng::InvokeOperation(n, "SetPower", {.intValue = 3}), 2);
    EXPECT_EQ(eng::InvokeOperation(n, "SetSpeed", {.floatValue = 1.5f}), 2);
    EXPECT_EQ(eng::InvokeOperation(n, "Say", {.stringValue = "hi"}), 2);
    EXPECT_EQ(eng::InvokeOperation(n, "NoSuchOperation"), 0);
    // std::to_string prints a float with six decimals, so 1.5 becomes "1.500000".
    const std::vector<std::string> want{"Swing", "SetPower 3", "SetSpeed 1.500000", "Say hi"};
    EXPECT_EQ(a.calls, want);
    EXPECT_EQ(b.calls, want);
}

}  // namespace
