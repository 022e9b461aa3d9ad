/*
 * Turns a kind id known only at run time into a concrete sub-animation class, either in storage
 * the caller supplies or on the heap. A single switch picks the class and hands its type to a
 * generic lambda, so measuring and both ways of building share one list of classes. Construct then
 * chooses the constructor arguments by asking the compiler which signature the class accepts. The
 * factory only keeps the pointers it was given and passes them on, so they must stay valid while
 * it builds.
 */
#include "scene/subanimations/SceneSubAnimationFactory.h"

#include <new>
#include <string>
#include <type_traits>

#include "engine/core/EngineLog.h"
#include "engine/core/StringUtils.h"
#include "scene/subanimations/SceneButtonSubAnimation.h"
#include "scene/subanimations/SceneCheckBoxSubAnimation.h"
#include "scene/subanimations/SceneEditBoxSubAnimation.h"
#include "scene/subanimations/SceneFadeSubAnimation.h"
#include "scene/subanimations/SceneFollowMouseSubAnimation.h"
#include "scene/subanimations/SceneModelSubAnimation.h"
#include "scene/subanimations/SceneMovementSubAnimation.h"
#include "scene/subanimations/ScenePlayerSubAnimation.h"
#include "scene/subanimations/SceneRotateSubAnimation.h"
#include "scene/subanimations/SceneScaleSubAnimation.h"
#include "scene/subanimations/SceneScrollAreaSubAnimation.h"
#include "scene/subanimations/SceneShaderSubAnimation.h"
#include "scene/subanimations/SceneSliderSubAnimation.h"
#include "scene/subanimations/SceneSubAnimationKinds.h"
#include "scene/subanimations/SceneTextLabelSubAnimation.h"
#include "scene/subanimations/SceneVideoSubAnimation.h"
#include "scene/subanimations/SceneWindowSubAnimation.h"

namespace SceneTools {

namespace {

// Calls `visit` with a null pointer of the kind's class; an unknown kind ends the program.
template <typename Visit>
auto VisitKind(uint32_t kind, Visit&& visit) {
    // The null pointer only carries a type: the visitors here take decltype of it and never
    // dereference it. Each case instantiates the visitor, so its return type must come out the
    // same for all classes.
    switch (kind) {
        case kScenePlayerKind:
            return visit(static_cast<ScenePlayerSubAnimation*>(nullptr));
        case kWindowKind:
            return visit(static_cast<SceneWindowSubAnimation*>(nullptr));
        case kButtonKind:
            return visit(static_cast<SceneButtonSubAnimation*>(nullptr));
        case kCheckBoxKind:
            return visit(static_cast<SceneCheckBoxSubAnimation*>(nullptr));
        case kSliderKind:
            return visit(static_cast<SceneSliderSubAnimation*>(nullptr));
        case kScrollAreaKind:
            return visit(static_cast<SceneScrollAreaSubAnimation*>(nullptr));
        case kFadeKind:
            return visit(static_cast<SceneFadeSubAnimation*>(nullptr));
        case kMovementKind:
            return visit(static_cast<SceneMovementSubAnimation*>(nullptr));
        case kScaleKind:
            return visit(static_cast<SceneScaleSubAnimation*>(nullptr));
        case kRotateKind:
            return visit(static_cast<SceneRotateSubAnimation*>(nullptr));
        case kFollowMouseKind:
            return visit(static_cast<SceneFollowMouseSubAnimation*>(nullptr));
        case kTextLabelKind:
            return visit(static_cast<SceneTextLabelSubAnimation*>(nullptr));
        case kEditBoxKind:
            return visit(static_cast<SceneEditBoxSubAnimation*>(nullptr));
        case kModelKind:
            return visit(static_cast<SceneModelSubAnimation*>(nullptr));
        case kShaderKind:
            return visit(static_cast<SceneShaderSubAnimation*>(nullptr));
        case kVideoKind:
            return visit(static_cast<SceneVideoSubAnimation*>(nullptr));
        default:
            // Nothing is returned on this path, so it relies on the fatal error call not coming
            // back.
            CorvaneEngine::RaiseFatalError(u"Unknown subanimation type " +
                                           CorvaneEngine::ToWideString(std::to_string(kind)));
    }
}

// The visitor's parameter is a pointer, so the pointer is stripped to get the class itself.
template <typename Kind>
using KindOf = std::remove_pointer_t<Kind>;

}  // namespace

SceneSubAnimationFactory::SceneSubAnimationFactory(SceneLayerContainer* layers, GUITools::GUITextTool* texts,
                                                   GameTools::DataKeeper* resources, SceneVariableManager* variables,
                                                   SceneLayer* layer)
    : layers_(layers), texts_(texts), resources_(resources), variables_(variables), layer_(layer) {}

// Needs no factory object, so a caller can add up the storage for several kinds before building
// one of them.
std::size_t SceneSubAnimationFactory::Footprint(uint32_t kind) {
    return VisitKind(kind, [](auto* type) {
        using Kind = KindOf<decltype(type)>;
        // Checked at compile time for every class in the switch, whichever kind is asked for. A
        // class with stricter alignment stops the build here instead of being placed at an address
        // that does not suit it.
        static_assert(alignof(Kind) <= kAlignment);
        // Integer division rounds up to a multiple: with kAlignment 16, a 100 byte class gives 115
        // / 16 * 16 = 112, and one of 112 bytes stays at 112. Objects laid end to end by footprint
        // therefore all start aligned.
        return (sizeof(Kind) + kAlignment - 1) / kAlignment * kAlignment;
    });
}

// The classes take the layer, the registry and the store, and the widget kinds also the
// layer container or the text tool.
template <typename Kind>
Kind* SceneSubAnimationFactory::Construct(void* where) const {
    // The signatures are tried in order, so a class that accepted both a layer container and a
    // text tool would get the container. Only the chosen branch is compiled for a class, which
    // lets the others name constructors it lacks.
    if constexpr (std::is_constructible_v<Kind, SceneLayer*, GameTools::DataKeeper*, SceneVariableManager*,
                                          SceneLayerContainer*>) {
        return new (where) Kind(layer_, resources_, variables_, layers_);
    } else if constexpr (std::is_constructible_v<Kind, SceneLayer*, GameTools::DataKeeper*, SceneVariableManager*,
                                                 GUITools::GUITextTool*>) {
        return new (where) Kind(layer_, resources_, variables_, texts_);
    } else {
        // Reached by classes that fit neither longer signature; one that does not take these three
        // arguments either fails to compile here.
        return new (where) Kind(layer_, resources_, variables_);
    }
}

SceneSubAnimation* SceneSubAnimationFactory::ConstructAt(uint32_t kind, void* where) const {
    // The return type is spelled out because each case yields a different class pointer, while the
    // switch needs one common type.
    return VisitKind(kind, [&](auto* type) -> SceneSubAnimation* { return Construct<KindOf<decltype(type)>>(where); });
}

std::unique_ptr<SceneSubAnimation> SceneSubAnimationFactory::Create(uint32_t kind) const {
    return VisitKind(kind, [&](auto* type) -> std::unique_ptr<SceneSubAnimation> {
        using Kind = KindOf<decltype(type)>;
        // Construct only places an object, so the memory is obtained separately, with exactly the
        // class's size and no rounding. The returned pointer owns both the object and its memory.
        return std::unique_ptr<SceneSubAnimation>(Construct<Kind>(::operator new(sizeof(Kind))));
    });
}

}  // namespace SceneTools
