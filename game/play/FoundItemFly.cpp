/*
 * A flight that is over at its first Update and moves nothing: the constructor stores its
 * arguments, except the unnamed window, and clearing the list destroys the flights in it.
 */
#include "game/play/FoundItemFly.h"

#include "tools/Spline.h"

namespace TheGame {

FoundItemFly::FoundItemFly(GameTools::DataKeeper* resources, GameTools::SoundLibrary* sounds,
                           SceneTools::ScenePlayer* player, SceneTools::SceneLayer* layer, Ostrel::Group* group,
                           GroupTitleBase* title, CorvaneEngine::GUIWindow*, bool waitForFinish)
    : resources_(resources),
      sounds_(sounds),
      player_(player),
      layer_(layer),
      group_(group),
      title_(title),
      waitForFinish_(waitForFinish) {}

FoundItemFly::~FoundItemFly() = default;

void FoundItemFly::Update() { finished_ = true; }

void DeleteFoundItemFlies(std::vector<std::unique_ptr<FoundItemFly>>& flights) { flights.clear(); }

}  // namespace TheGame
