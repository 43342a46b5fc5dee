// Checkpoints and the respawn in a small world: who may pass a checkpoint, the offer shown at the first one, a
// respawn with no checkpoint in the scene, and a respawn with no life left.
#include <string>

#include "GamePlayWorld.h"
#include "gameplay/BallCollision.h"
#include "actors/BallsInPlay.h"
#include "actors/Checkpoint.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "services/Catalogue.h"

namespace {

// Drives Checkpoint::Respawn and Checkpoint::OnTriggerEnter by direct calls and reads the outcome
// from the controller's rules, the checkpoint object and the log. SetUp gives the controller gp
// its ball templates, runs one frame and switches the resulting balls off, so a ball that
// BallInPlay finds later comes from the test itself or from the respawn. Checkpoint::lastPoint is
// static and outlives one table row, so it is set anew before each trigger call.
class CheckpointRespawn : public GamePlayWorld {
 protected:
  // The controller, its templates under a hidden parent, and its first frame; the ball it shows is taken out of
  // play, as after a fall.
  void SetUp() override {
    Build();
    rw::GameObject* templates = Make("BallTemplates");
    templates->SetActive(false);
    // Pointers to members let the loop fill the controller's fields by index: i = 0 makes the
    // object Ball1DontDestroy and stores it in gp->Ball1DontDestroy. The array holds four entries,
    // so Catalogue::kBallCount must not exceed four.
    rw::Ref<rw::GameObject> GamePlay::*fields[] = {&GamePlay::Ball1DontDestroy, &GamePlay::Ball2DontDestroy,
                                                   &GamePlay::Ball3DontDestroy, &GamePlay::Ball4DontDestroy};
    for (int i = 0; i < Catalogue::kBallCount; ++i) {
      rw::GameObject* t = Make("Ball" + std::to_string(i + 1) + "DontDestroy", templates);
      t->tag = "Player";
      t->AddComponent<rw::SphereCollider>();
      t->AddComponent<rw::Rigidbody>();
      t->AddComponent<BallCollision>();
      gp->*fields[i] = t;
    }
    engine.RunFrame();
    for (rw::GameObject* ball : balls) ball->SetActive(false);
  }

  rw::GameObject* MakeCheckpoint(const rw::Vec3& at) {
    rw::GameObject* o = Make("Checkpoint");
    o->transform().SetPosition(at);
    o->AddComponent<rw::BoxCollider>()->isTrigger = true;
    o->AddComponent<Checkpoint>();
    // The pass test looks at GetChild(0), so the marker has to stay the first child.
    Make("Marker", o);
    return o;
  }

  rw::Collider& Passer(const std::string& tag) {
    rw::GameObject* o = Make("Passer");
    o->tag = tag;
    return *o->AddComponent<rw::SphereCollider>();
  }
};

TEST_F(CheckpointRespawn, WithNoCheckpointInTheSceneTheBallComesBackAtTheSpawnMarker) {
  ASSERT_FALSE(Checkpoint::Instance);
  Checkpoint::Respawn();
  rw::GameObject* ball = BallInPlay();
  ASSERT_NE(ball, nullptr);
  // A path at the root tells the new ball from its template, which sits at
  // /BallTemplates/Ball1DontDestroy.
  EXPECT_EQ(ball->Path(), "/Ball1DontDestroy");
  EXPECT_EQ(ball->transform().position(), kSpawnPosition);
  EXPECT_EQ(ball->transform().rotation(), rw::Quat(1, 0, 0, 0)) << "not the marker's own turn";
  EXPECT_EQ(gp->rules().lives(), GamePlay::kStartLives);
}

TEST_F(CheckpointRespawn, WithNoLifeLeftNoBallComesBackAndTheBallsInPlayStop) {
  for (const int lives : {0, -2}) {
    SCOPED_TRACE(lives);
    rw::GameObject* rolling = Make("Rolling");
    rolling->tag = "Player";
    rolling->AddComponent<rw::SphereCollider>();
    auto* body = rolling->AddComponent<rw::Rigidbody>();
    gp->rules().SetLives(lives);
    Checkpoint::Respawn();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(BallInPlay(), rolling) << "no copy made";
    rw::Destroy(*rolling);
    // Destruction is completed by running a frame; without it the ball of the first round could
    // still be found by BallInPlay in the second.
    engine.RunFrame();
  }
}

TEST_F(CheckpointRespawn, ACheckpointIsPassedOnceByItsTagAndTheFirstOneShowsTheOffer) {
  struct Case {
    const char* what;
    std::string tagToCheck;
    std::string passer;
    bool alreadyLast;  // the checkpoint is the respawn point already
    int countBefore;   // CheckPointSuccessed
    bool passed;
    bool offerShown;
  };
  // The offer depends on the count as well as on the pass: counts of 1 and 4 rise to 2 and 5 and
  // show it, while 0 rises to 1 and the checkpoint is passed without an offer.
  const Case cases[] = {
      {"the ball, first checkpoint", "Player", "Player", false, 1, true, true},
      {"the ball, a later checkpoint", "Player", "Player", false, 4, true, true},
      {"the ball, with the count below its start value", "Player", "Player", false, 0, true, false},
      {"another tag", "Player", "Bullet", false, 1, false, false},
      {"a tag differing only in case", "Player", "player", false, 1, false, false},
      {"a checkpoint for another tag", "Bullet", "Bullet", false, 1, true, true},
      {"the checkpoint already reached last", "Player", "Player", true, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    gp->extraLivesOffer->SetActive(false);
    gp->rules().SetPointsReached(c.countBefore);
    rw::GameObject* point = MakeCheckpoint({0, 0, 5});
    auto* checkpoint = point->GetComponent<Checkpoint>();
    checkpoint->tagToCheck = c.tagToCheck;
    Checkpoint::lastPoint = c.alreadyLast ? &point->transform() : nullptr;
    checkpoint->OnTriggerEnter(Passer(c.passer));

    // The condition groups as (passed || alreadyLast), so the last row, which is not passed, still
    // expects its own point to remain the respawn point.
    EXPECT_EQ(Checkpoint::lastPoint.get(), c.passed || c.alreadyLast ? &point->transform() : nullptr);
    EXPECT_EQ(gp->rules().pointsReached(), c.countBefore + (c.passed ? 1 : 0));
    EXPECT_EQ(log.Count("Received Checkpoint"), c.passed ? 1 : 0);
    // A pass switches off both the trigger box and the marker, which keeps the same checkpoint
    // from being passed twice; a refused pass leaves both on.
    EXPECT_EQ(point->GetComponent<rw::BoxCollider>()->enabled(), !c.passed);
    EXPECT_EQ(point->transform().GetChild(0)->gameObject().activeSelf(), !c.passed);
    EXPECT_EQ(gp->extraLivesOffer->activeSelf(), c.offerShown);
  }
}

}  // namespace
