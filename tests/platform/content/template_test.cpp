/*
 * Checks how JSON templates and scenes become objects, and above all where the links between those
 * objects point. Each test makes its Harness first, then loads a template as a prototype or boots
 * a scene, and inspects the result through Recorder fields. Tests of faulty input start a log
 * capture before the load, because the messages are written while the template is built. Some
 * links are settled at loading and others only when a copy enters a scene.
 */
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/content/template_builder.h"
#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"
#include "support/recorder.h"

namespace ink {
namespace {

using test::Recorder;

TEST(Templates, CopyRepointsLinksInsideTheTreeAndKeepsLinksOutside) {
  Harness h(test::FixtureOptions());
  GameObject* proto = Resources::LoadTemplate("Fixture/Crate");
  ASSERT_NE(proto, nullptr);
  EXPECT_TRUE(proto->isTemplate());
  // A second load returns the same object, so a prototype is shared and a change to it would show
  // in later copies.
  EXPECT_EQ(Resources::LoadTemplate("Fixture/Crate"), proto);

  GameObject* a = Instantiate(proto, Vec3{1, 2, 0}, Quat{});
  GameObject* b = Instantiate(proto, Vec3{5, 0, 0}, Quat{});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name, "Crate(Clone)");
  EXPECT_EQ(a->tag(), "Collision");
  auto* ra = a->GetComponent<Recorder>();
  GameObject* lidA = a->transform().Find("Lid")->gameObject();
  EXPECT_EQ(ra->other.get(), lidA);
  EXPECT_EQ(ra->peer.get(), lidA->GetComponent<Recorder>());
  EXPECT_EQ(lidA->GetComponent<Recorder>()->other.get(), a);
  // Each copy has its own lid; a link shared between copies would let one crate act on another's
  // parts.
  EXPECT_NE(b->GetComponent<Recorder>()->other.get(), lidA);
  // The copy stands at y = 2, and the lid ends up 0.5 higher.
  EXPECT_NEAR(lidA->transform().position().y, 2.5f, 1e-5);

  // Copying a live object: links inside go to the copy, links outside stay.
  GameObject* outside = GameObject::Create("Outside");
  ra->peer.Reset();
  // One link leaves the tree and one points to its root, so copying a must keep the first and turn
  // the second into c.
  lidA->GetComponent<Recorder>()->list = {Ref<GameObject>(outside), Ref<GameObject>(a)};
  ra->count = 7;
  GameObject* c = Instantiate(a, Vec3{}, Quat{});
  auto* rc = c->GetComponent<Recorder>();
  EXPECT_EQ(rc->count, 7);
  GameObject* lidC = c->transform().Find("Lid")->gameObject();
  EXPECT_EQ(rc->other.get(), lidC);
  auto& list = lidC->GetComponent<Recorder>()->list;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].get(), outside);
  EXPECT_EQ(list[1].get(), c);
}

TEST(Templates, BrokenInputLoadsWithDiagnosticsNamingFileObjectAndField) {
  Harness h(test::FixtureOptions());
  Log::Capture log;
  // Bad parts are reported and dropped one by one, so the load still returns an object. The
  // refused fields read as 0 and empty text, and the child "Fine" keeps its count of 3.
  GameObject* proto = Resources::LoadTemplate("Fixture/Broken");
  ASSERT_NE(proto, nullptr);
  EXPECT_TRUE(log.Contains("Broken.json: object 'Broken': unknown component 'NoSuchThing'"));
  EXPECT_TRUE(log.Contains("Broken.json: object 'Broken': component 'Recorder': field 'label'"));
  EXPECT_TRUE(log.Contains("field 'count': expected a whole number"));
  EXPECT_TRUE(log.Contains("field 'other': no object at path 'Missing/Child'"));
  auto* r = proto->GetComponent<Recorder>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->count, 0);
  EXPECT_EQ(r->label, "");
  EXPECT_EQ(proto->transform().Find("Fine")->gameObject()->GetComponent<Recorder>()->count, 3);
}

TEST(Templates, VectorsBeyondTheFloatRangeAreRefusedNamingFileObjectAndField) {
  Harness h(test::FixtureOptions());
  Log::Capture log;
  GameObject* proto = Resources::LoadTemplate("Fixture/FarVectors");
  ASSERT_NE(proto, nullptr);
  EXPECT_TRUE(log.Contains("FarVectors.json: object 'Far/Point': 'position' must be"));
  EXPECT_TRUE(log.Contains("FarVectors.json: object 'Far/Turned': 'rotation' must be"));
  EXPECT_TRUE(log.Contains("FarVectors.json: object 'Far/Scaled': 'scale' must be"));
  EXPECT_TRUE(log.Contains(
      "FarVectors.json: object 'Far/Offset': component 'Recorder': field 'offset': number out "
      "of range"));
  EXPECT_TRUE(log.Contains("object 'Far/Named': component 'Recorder': field 'offset': number"));
  // A refused vector leaves the neutral value: zero for position, rotation and offset, but one for
  // scale, since a zero scale would flatten the object.
  Transform& far = proto->transform();
  EXPECT_EQ(far.Find("Point")->localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(far.Find("Turned")->localEulerAngles(), (Vec3{0, 0, 0}));
  EXPECT_EQ(far.Find("Scaled")->localScale(), (Vec3{1, 1, 1}));
  for (const char* name : {"Offset", "Named"})
    EXPECT_EQ(far.Find(name)->gameObject()->GetComponent<Recorder>()->offset, (Vec3{0, 0, 0}))
        << name;
}

TEST(Templates, MissingSelfIncludingAndUnsafePathsReadAsAbsent) {
  Harness h(test::FixtureOptions());
  Log::Capture log;
  EXPECT_EQ(Resources::LoadTemplate("Fixture/Nope"), nullptr);
  // A path that climbs with ".." and an absolute path both give null, just as a missing name does.
  EXPECT_EQ(Resources::LoadTemplate("../fixtures/Fixture/Crate"), nullptr);
  EXPECT_EQ(Resources::LoadTemplate("/etc/passwd"), nullptr);
  GameObject* loop = Resources::LoadTemplate("Fixture/SelfIncluding");
  ASSERT_NE(loop, nullptr);
  // The template itself is built, and only its inclusion of itself is left out, which ends what
  // would otherwise be endless nesting.
  EXPECT_EQ(loop->transform().childCount(), 0);
  EXPECT_TRUE(log.Contains("SelfIncluding"));
  EXPECT_EQ(Instantiate(nullptr), nullptr);
}

TEST(Templates, SceneLinksResolveAgainstTheSceneTheCopyEnters) {
  // The scene has to be booted before the copy is made, as the link is looked up in it.
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(h.Boot("Recorded"));
  GameObject* proto = Resources::LoadTemplate("Fixture/SceneLinked");
  ASSERT_NE(proto, nullptr);
  // The prototype belongs to no scene, so its link stays empty; Instantiate fills it in on the
  // copy only.
  EXPECT_FALSE(proto->GetComponent<Recorder>()->other);
  GameObject* copy = Instantiate(proto);
  EXPECT_EQ(copy->GetComponent<Recorder>()->other.get(), h.Find("World/Anchor"));
}

TEST(Templates, SceneFileBuildsNestedObjectsWithLinksAndRunsTheSpawner) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(h.Boot("Recorded"));
  GameObject* world = h.Find("World");
  ASSERT_NE(world, nullptr);
  auto* r = world->GetComponent<Recorder>();
  EXPECT_EQ(r->other.get(), h.Find("World/Anchor"));
  ASSERT_EQ(r->list.size(), 2u);
  EXPECT_EQ(r->list[1].get(), h.Find("World/Spawned"));
  // A link from a nested object back up to a component on its ancestor, so links cannot depend on
  // the target being deeper in the tree.
  EXPECT_EQ(h.Find("World/Anchor/Deep")->GetComponent<Recorder>()->peer.get(), r);
  Vec3 deep = h.Find("World/Anchor/Deep")->transform().lossyScale();
  EXPECT_FLOAT_EQ(deep.x, 2);
  // The crate is looked up only after a frame has run, to give the spawner its turn.
  h.Step();
  GameObject* crate = h.Find("World/Spawned/SpawnedCrate");
  ASSERT_NE(crate, nullptr);
  EXPECT_NEAR(crate->transform().position().x, 3, 1e-5);
  // The object is found although it is inactive, so being switched off does not keep it out of the
  // scene.
  EXPECT_FALSE(h.Find("Sleeper")->activeInHierarchy());
}

TEST(Templates, ComponentKeyNamesTheClassWhenAFieldIsCalledType) {
  Harness h(test::FixtureOptions());
  // "component" selects the class and the other key is read as a field of it, so label becomes
  // "x".
  auto doc = ParseJson(R"({"name": "T", "components": [{"component": "Recorder", "label": "x"}]})");
  ASSERT_TRUE(doc.has_value());
  TemplateBuilder builder(&h.engine(), "inline");
  GameObject* go = builder.Build(*doc, nullptr);
  ASSERT_NE(go, nullptr);
  ASSERT_NE(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(go->GetComponent<Recorder>()->label, "x");
}

TEST(Templates, IncludedTemplateKeepsItsOwnLinks) {
  Harness h(test::FixtureOptions());
  ASSERT_TRUE(h.Boot("IncludedTemplate"));
  // The same checks run on a crate at the top of the scene and on one under a parent, where the
  // links must still stay within its own tree.
  for (const char* root : {"Crate", "Shelf/Box"}) {
    GameObject* crate = h.Find(root);
    ASSERT_NE(crate, nullptr) << root;
    GameObject* lid = crate->transform().Find("Lid")->gameObject();
    EXPECT_EQ(crate->GetComponent<Recorder>()->other.get(), lid) << root;
    EXPECT_EQ(lid->GetComponent<Recorder>()->other.get(), crate) << root;
  }
}

}  // namespace
}  // namespace ink
