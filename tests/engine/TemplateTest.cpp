/*
 * Loads node templates from the test content, instantiates them in a new world and compares the
 * resulting nodes, components and handles with the values the content is expected to give. Loading
 * goes through the world's resource cache, which parses a file and the templates it refers to, and
 * instantiating then copies the loaded tree into live nodes. Later tests cover how the cache lets
 * go of templates and how one file is laid over another. The last part loads broken files and
 * checks the text of the error. Expected values mirror the content files, so the two have to
 * change together.
 */
#include <gtest/gtest.h>

#include "tests/engine/TestWorld.h"

namespace {

using test::Recorder;
using test::Sample;

// GoogleTest builds a new fixture object for each test, so every test here has its own world and
// cache. The call log is static and outlives them, which is why SetUp has to empty it; otherwise a
// count of log lines would include earlier tests.
class Templates : public ::testing::Test {
protected:
    void SetUp() override { test::CallLog::Clear(); }
    std::unique_ptr<eng::World> world = test::MakeWorld();
    // Pairs the path with the loaded template. The returned reference keeps the template in use,
    // so a caller that passes the result straight into Instantiate drops it at the end of that
    // statement.
    eng::TemplateRef Load(const std::string& path) {
        return {path, world->GetResources().Load<eng::Template>(path)};
    }
};

TEST_F(Templates, EveryFieldKindLoads) {
    auto t = Load("templates/Enemy");
    eng::Node& e = world->Instantiate(t);
    EXPECT_EQ(e.Tag(), "Teki");
    EXPECT_NEAR(e.LocalZDegrees(), 90, 1e-3f);
    EXPECT_EQ(e.LocalScale(), (eng::Vec3{2, 2, 2}));
    const auto& s = *e.GetComponent<Sample>();
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.number, -7);
    // More than 32 bits can hold (2^32 is 4294967296), so the value fails here if loading passes
    // it through an int.
    EXPECT_EQ(s.big, 9000000000);
    EXPECT_FLOAT_EQ(s.speed, 2.5f);
    EXPECT_DOUBLE_EQ(s.precise, 0.125);
    EXPECT_EQ(s.text, "テキ");
    EXPECT_EQ(s.mode, Sample::Mode::C);
    EXPECT_EQ(s.offset, (eng::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(s.tint.r, 1.0f);
    // 128 / 255 is about 0.50196. The tolerance is tight enough to tell it from 0.5, which
    // dividing by 256 would give.
    EXPECT_NEAR(s.tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(s.steps, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(s.triple, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(s.inner.count, 4);
    EXPECT_EQ(s.inner.word, "four");
    EXPECT_EQ(s.prefab.path, "templates/Bullet");
    // The path alone would match even if nothing had been loaded behind it. ASSERT ends the test
    // here because the next line dereferences the reference.
    ASSERT_TRUE(s.prefab);
    EXPECT_EQ(s.prefab->Root().layer, 5);
    // The nested template instance took its overrides.
    eng::Node* held = e.Find("HeldBullet");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Tag(), "Tama");
    EXPECT_EQ(held->LocalPosition(), (eng::Vec3{0, 1, 0}));
    EXPECT_EQ(held->GetComponent<Recorder>()->label, "bullet");
}

TEST_F(Templates, ClonesAreIndependentAndReferencesResolveInsideEachClone) {
    auto t = Load("templates/Enemy");
    eng::Node& a = world->Instantiate(t);
    // Both copies come from the same template, this one placed by position and rotation, so any
    // state shared between copies shows up below.
    eng::Node& b = world->Instantiate(*t, {5, 0, 0}, eng::Quat{});
    auto& sa = *a.GetComponent<Sample>();
    auto& sb = *b.GetComponent<Sample>();
    EXPECT_EQ(sa.target.Get(), a.Find("Body/Gun"));
    EXPECT_EQ(sb.target.Get(), b.Find("Body/Gun"));
    EXPECT_EQ(sb.recorder.Get(), b.Find("Body")->GetComponent<Recorder>());
    ASSERT_EQ(sb.targets.size(), 3u);
    // The first target is the clone's own root, so remapping has to cover the root as well as its
    // descendants.
    EXPECT_EQ(sb.targets[0].Get(), &b);
    EXPECT_EQ(sb.targets[2].Get(), b.Find("Body/Gun"));
    EXPECT_EQ(b.Position(), (eng::Vec3{5, 0, 0}));
    // The inactive flag is copied too, and Find still reaches a node that is inactive.
    EXPECT_FALSE(b.Find("Body/Gun")->ActiveSelf());

    // Changes a plain value and a vector in one clone. The other must keep -7 and its two steps,
    // which fails if the vector's storage were shared.
    sa.number = 99;
    sa.steps.push_back(7);
    EXPECT_EQ(sb.number, -7);
    EXPECT_EQ(sb.steps.size(), 2u);
    // Awake ran only after the whole copy existed.
    EXPECT_EQ(std::count(test::CallLog::Lines().begin(), test::CallLog::Lines().end(), "body:Awake"), 2);
}

TEST_F(Templates, LiveNodeClonesRemapInnerReferencesOnly) {
    eng::Node& outside = world->CreateNode("outside");
    eng::Node& original = world->Instantiate(Load("templates/Enemy"));
    auto& s = *original.GetComponent<Sample>();
    // Adds a handle to a node outside the subtree being copied. It has no counterpart in the copy,
    // so it must go on pointing at the same node.
    s.targets.push_back(&outside);
    // Differs from the template's -7, so finding 12 in the copy proves it was taken from the live
    // node and not from the template.
    s.number = 12;
    eng::Node& copy = world->Instantiate(original);
    auto& c = *copy.GetComponent<Sample>();
    EXPECT_EQ(c.number, 12);
    EXPECT_EQ(c.target.Get(), copy.Find("Body/Gun"));
    EXPECT_EQ(c.recorder.Get(), copy.Find("Body")->GetComponent<Recorder>());
    EXPECT_EQ(c.targets.back().Get(), &outside);
}

TEST_F(Templates, NestedTemplatesKeepTheirOwnReferences) {
    eng::Node& n = world->Instantiate(Load("templates/Nested"));
    eng::Node* inner = n.Find("Inner");
    ASSERT_NE(inner, nullptr);
    // The path starts at the outer root, but the handle was written inside the inner template. It
    // must lead to the gun of this instance, even though the inner tree now sits one level deeper.
    EXPECT_EQ(inner->GetComponent<Sample>()->target.Get(), n.Find("Inner/Body/Gun"));
}

TEST_F(Templates, ResourcesAreCachedAndReleasedWhenUnreferenced) {
    auto& res = world->GetResources();
    {
        auto a = res.Load<eng::Template>("templates/Enemy");
        auto b = res.Load<eng::Template>("templates/Enemy");
        EXPECT_EQ(a, b);
        EXPECT_TRUE(res.IsCached<eng::Template>("templates/Bullet"));  // loaded through a reference
        // Nothing can go yet: a and b hold Enemy, and Enemy's prefab field holds Bullet.
        EXPECT_EQ(res.ReleaseUnreferenced(), 0u);
    }
    // Enemy goes first; then nothing holds Bullet any more either.
    EXPECT_EQ(res.ReleaseUnreferenced(), 2u);
    // An empty cache shows that one call followed the chain from Enemy to Bullet; the caller needs
    // no second pass.
    EXPECT_EQ(res.CachedCount(), 0u);
}

TEST_F(Templates, LiveReferencesKeepResourcesCached) {
    // The reference from Load is a temporary that ends with this statement. An instance does not
    // keep its own template cached, so Enemy can be released on the next line while Bullet stays.
    world->Instantiate(Load("templates/Enemy"));  // its Sample holds a reference to Bullet
    world->GetResources().ReleaseUnreferenced();
    EXPECT_TRUE(world->GetResources().IsCached<eng::Template>("templates/Bullet"));
    EXPECT_FALSE(world->GetResources().IsCached<eng::Template>("templates/Enemy"));
}

TEST_F(Templates, ExtendsLaysTheFileOverItsBase) {
    eng::Node& d = world->Instantiate(Load("templates/extends/Derived"));
    EXPECT_EQ(d.Name(), "Derived");
    EXPECT_EQ(d.Tag(), "Boss");  // root fields: the file's win, the rest come from the base
    EXPECT_EQ(d.Layer(), 5);
    // Components meet by type: the fields named are replaced, the others kept.
    const auto& s = *d.GetComponent<Sample>();
    EXPECT_EQ(s.number, 9);
    EXPECT_FLOAT_EQ(s.speed, 1.5f);
    EXPECT_EQ(s.text, "base");
    EXPECT_EQ(s.steps, (std::vector<float>{7}));  // an array is replaced whole
    EXPECT_EQ(d.GetComponent<Recorder>()->label, "root");
    // Children meet by name and are laid over the same way; new names are appended.
    ASSERT_EQ(d.ChildCount(), 3u);
    // Body, Held and Shield are the three children. Body exists in both files and is merged, so it
    // can carry a new label and still have its Gun.
    eng::Node* body = d.Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetComponent<Recorder>()->label, "big body");
    EXPECT_EQ(body->LocalPosition(), (eng::Vec3{1, 0, 0}));
    ASSERT_NE(d.Find("Body/Gun"), nullptr);
    EXPECT_FALSE(d.Find("Body/Gun")->ActiveSelf());
    ASSERT_NE(d.Find("Body/Muzzle"), nullptr);
    ASSERT_NE(d.Find("Shield"), nullptr);
    // A template instance is replaced whole by the file's child of its name.
    EXPECT_EQ(d.Find("Held")->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(d.Find("Held")->LocalPosition(), (eng::Vec3{0, 3, 0}));
    // The base's references resolve inside the laid-over tree.
    EXPECT_EQ(s.target.Get(), d.Find("Body/Gun"));
}

TEST_F(Templates, ABaseMayExtendAnotherAndStaysItself) {
    eng::Node& d2 = world->Instantiate(Load("templates/extends/Derived2"));
    // Name and number match what Derived gives in the test above, while text and label are new.
    // The chain is applied from the deepest base upwards, with the loaded file last.
    EXPECT_EQ(d2.Name(), "Derived");
    EXPECT_EQ(d2.GetComponent<Sample>()->text, "second");
    EXPECT_EQ(d2.GetComponent<Sample>()->number, 9);
    EXPECT_EQ(d2.GetComponent<Recorder>()->label, "second root");
    EXPECT_NE(d2.Find("Shield"), nullptr);
    // Its bases were loaded on their own and are unchanged by what was laid over them.
    eng::Node& b = world->Instantiate(Load("templates/extends/Base"));
    // Derived turns this 3 into 9 and the two children into three, so a merge that wrote into the
    // cached base would show here.
    EXPECT_EQ(b.GetComponent<Sample>()->number, 3);
    EXPECT_EQ(b.ChildCount(), 2u);
    EXPECT_EQ(b.Find("Body")->GetComponent<Recorder>()->label, "body");
}

// One broken content file and the pieces of text its error must contain. The pieces are searched
// for separately, so the wording around them may change freely.
struct BadCase {
    const char* file;
    const char* jsonPath;  // expected in the message, after the file name
    const char* words;     // expected in the message
};

class ContentErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(ContentErrors, NameTheFileAndTheJsonPath) {
    auto world = test::MakeWorld();
    const BadCase& c = GetParam();
    try {
        world->GetResources().Load<eng::Template>(c.file);
        // Reached only if loading did not throw. An exception of another type is not caught below,
        // and GoogleTest reports it as a failure of the test.
        FAIL() << "no error for " << c.file;
    } catch (const eng::ContentError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(std::string(c.file) + ".json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.jsonPath), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.words), std::string::npos) << msg;
    }
}

// Turns "bad/SelfRef" into "SelfRef". GoogleTest allows only letters, digits and underscores in
// these names and wants them unique, so the slash must go and each file can serve just one case.
std::string CaseName(const ::testing::TestParamInfo<BadCase>& info) {
    std::string name = std::string(info.param.file).substr(4);  // after "bad/"
    return name;
}

// Every case needs its file in the test content under the same path plus ".json". For circular
// bases the expected words spell out the whole chain, with the first file repeated at its end.
INSTANTIATE_TEST_SUITE_P(
    Bad, ContentErrors,
    ::testing::Values(BadCase{"bad/UnknownType", "$.components[0].type", "unknown component type \"NoSuchThing\""},
                      BadCase{"bad/WrongFieldType", "$.components[0].speed", "expected a number, found a string"},
                      BadCase{"bad/UnknownField", "$.components[0].sped", "unknown field of Sample"},
                      BadCase{"bad/DanglingRef", "$.children[1].components[0].target", "\"Nope\" does not name a node"},
                      BadCase{"bad/RefWrongType", "$.components[0].recorder", "no component of the referenced type"},
                      BadCase{"bad/MissingTemplate", "$.children[0].template", "file not found"},
                      BadCase{"bad/SelfRef", "$.children[0].template", "refers to itself"},
                      BadCase{"bad/IntRange", "$.components[0].number", "integer out of range"},
                      BadCase{"bad/BadLayer", "$.layer", "no layer is named"},
                      BadCase{"bad/BadJson", "", "invalid JSON"},
                      BadCase{"bad/ExtendsMissing", "$.extends", "no base template \"bad/NoSuchBase\""},
                      BadCase{"bad/ExtendsNotText", "$.extends", "expected the path of a base template, found an integer"},
                      BadCase{"bad/ExtendsSelf", "$.extends", "extend each other in a circle"},
                      BadCase{"bad/ExtendsLoopA", "$.extends", "bad/ExtendsLoopA.json -> bad/ExtendsLoopB.json -> bad/ExtendsLoopA.json"},
                      // The base's own fault names the base's file and path as well.
                      BadCase{"bad/ExtendsBadBase", "bad/UnknownField.json: $.components[0].sped", "unknown field of Sample"},
                      BadCase{"bad/ExtendsBadField", "$.components[0].number", "expected an integer"}),
    CaseName);

}  // namespace
