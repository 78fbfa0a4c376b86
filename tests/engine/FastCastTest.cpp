#include <gtest/gtest.h>

#include "engine/core/FastCast.h"
#include "tests/engine/TestWorld.h"

namespace {

struct Base : eng::Component {};
struct Extra {
    virtual ~Extra() = default;
    int x = 0;
};
struct Both : Base, Extra {};  // Extra sits past the Component part: the cast moves the pointer
struct Other : eng::Component {};

template <class T>
void ExpectSameAsDynamicCast(eng::Component* c) {
    // Twice: the first answer is worked out, the second one is the kept one.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(eng::FastCast<T>(c), dynamic_cast<T*>(c)) << typeid(T).name() << " try " << i;
        const eng::Component* k = c;
        EXPECT_EQ(eng::FastCast<const T>(k), dynamic_cast<const T*>(k)) << typeid(T).name() << " try " << i;
    }
}

TEST(FastCast, AgreesWithDynamicCastDownAcrossAndUp) {
    auto world = test::MakeWorld();
    eng::Node& n = world->CreateNode("n");
    eng::Component* objects[] = {&n.AddComponent<Base>(), &n.AddComponent<Both>(), &n.AddComponent<Other>(),
                                 &n.AddComponent<Both>(), nullptr};
    for (eng::Component* c : objects) {
        ExpectSameAsDynamicCast<Base>(c);
        ExpectSameAsDynamicCast<Extra>(c);
        ExpectSameAsDynamicCast<Both>(c);
        ExpectSameAsDynamicCast<Other>(c);
        ExpectSameAsDynamicCast<eng::Component>(c);
    }
    // What component lookups see.
    EXPECT_EQ(n.GetComponent<Extra>(), static_cast<Extra*>(static_cast<Both*>(objects[1])));
    std::vector<Base*> bases;
    n.GetComponents(bases);
    EXPECT_EQ(bases.size(), 3u);
}

}  // namespace
