/*
 * Reads a scene's XML and expands it in place into one tree: sections gain children of included
 * scenes, elements are merged with their templates, and depth steps are reserved for scenes hosted
 * by layers. Load starts a run, and Preprocess takes the stages in that order. Included scenes are
 * parsed on first use and go through the same stages with a loader of their own, while one
 * IncludeLibrary holds their trees and the nesting and copy totals. Templates and hosted scenes
 * are resolved inside those shared trees, so work done for one user serves the next.
 */
#include "scene/SceneLoader.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/EngineLog.h"
#include "engine/core/FileError.h"
#include "engine/core/FilePaths.h"
#include "engine/core/StringUtils.h"
#include "tools/XMLParser.h"

namespace SceneTools {

namespace {

using Node = SceneLoader::Node;
using CorvaneEngine::ToWideString;

// Children of the root under other tags stay as parsed.
constexpr std::string_view kSectionTags[] = {"animations", "layers", "maps"};
constexpr std::string_view kLayersTag = "layers";
constexpr std::string_view kIncludeAttribute = "include";
constexpr std::string_view kTemplateAttribute = "template";
constexpr std::string_view kScenePlayerAttribute = "scene_player";
constexpr std::string_view kExtraHeightAttribute = "extra_height";
constexpr std::string_view kExtraHeightLayerPrefix = "__engine_extra_height_layer_";

// Finds an attribute without sorting the element's attributes, as a lookup through the node
// would: the loader asks most elements for one or two names only, and whoever reads the
// element next sorts its attributes once. The first of duplicates answers, as it would there.
const Node::Attribute* PeekAttribute(const Node& element, std::string_view name) {
    for (size_t i = 0; i < element.GetAttributeCount(); ++i) {
        const Node::Attribute& attribute = element.GetAttributeAt(i);
        if (attribute.name == name) return &attribute;
    }
    return nullptr;
}

// An attribute with an empty value counts as present here, while AttributeView answers empty text
// both for it and for a missing one.
bool HasPlainAttribute(const Node& element, std::string_view name) { return PeekAttribute(element, name) != nullptr; }

std::string_view AttributeView(const Node& element, std::string_view name) {
    const Node::Attribute* attribute = PeekAttribute(element, name);
    return attribute != nullptr && attribute->value ? std::string_view(*attribute->value) : std::string_view();
}

std::string AttributeText(const Node& element, std::string_view name) {
    return std::string(AttributeView(element, name));
}

std::optional<std::string_view> OptionalText(const Node& element) {
    if (element.GetText() == nullptr) return std::nullopt;
    return std::string_view(element.GetText());
}

// Missing text and empty text are different values here.
bool SameText(const Node& a, const Node& b) { return OptionalText(a) == OptionalText(b); }

// Text between elements comes as a child without a tag; it is no layer.
bool IsTextRun(const Node& node) { return node.GetName().empty(); }

// The extra height as written; 0 when missing or not a number.
int64_t ReadExtraHeight(Node& layer) {
    const char* value = layer.GetAttribute(kExtraHeightAttribute);
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

void AddToExtraHeight(Node& layer, int64_t steps) {
    layer.SetAttribute(kExtraHeightAttribute, std::to_string(ReadExtraHeight(layer) + steps).c_str(), true);
}

// Every element below the section counts one step plus its own extra height.
int64_t DepthSpan(Node& section) {
    // The sum does not depend on the visiting order, so a simple stack will do. A layer with extra
    // height 2 that holds one plain child, followed by one plain layer, gives 3 + 1 + 1 = 5.
    int64_t span = 0;
    std::vector<Node*> pending = {&section};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        for (size_t i = 0; i < node->GetChildCount(); ++i) {
            Node* child = node->GetChild(i);
            if (IsTextRun(*child)) continue;
            span += 1 + ReadExtraHeight(*child);
            pending.push_back(child);
        }
    }
    return span;
}

// Tags from below the layers section down to the layer, joined by "/".
std::string LayerPath(const Node& layer) {
    std::vector<const std::string*> tags;
    // The walk stops at the section, which has a parent but no grandparent. For b in a in the
    // layers section it collects b, then a, and the reversal below gives "a/b".
    for (const Node* node = &layer; node->GetParent() != nullptr && node->GetParent()->GetParent() != nullptr;
         node = node->GetParent()) {
        tags.push_back(&node->GetName());
    }
    std::string path;
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        if (!path.empty()) path += '/';
        path += **tag;
    }
    return path;
}

// Whether one node lies in the other's branch (or is it).
bool InSameBranch(const Node& a, const Node& b) {
    for (const Node* node = &a; node != nullptr; node = node->GetParent()) {
        if (node == &b) return true;
    }
    for (const Node* node = &b; node != nullptr; node = node->GetParent()) {
        if (node == &a) return true;
    }
    return false;
}

// A node with the other text in the element's place, holding its attributes and children.
Node* ReplaceText(Node* element, std::optional<std::string_view> text) {
    auto replacement = std::make_unique<Node>(element->GetName(), text);
    replacement->ReserveAttributes(element->GetAttributeCount());
    for (size_t i = 0; i < element->GetAttributeCount(); ++i) {
        const Node::Attribute& attribute = element->GetAttributeAt(i);
        replacement->AddAttribute(attribute.name, attribute.value);
    }
    replacement->ReserveChildren(element->GetChildCount());
    // Detaching shortens the list, so index 0 is the next child each time and the order is kept.
    while (element->GetChildCount() != 0) {
        Node* child = element->GetChild(0);
        Node::Detach(element, child);
        child->AttachTo(replacement.get());
    }
    Node* parent = element->GetParent();
    std::vector<Node*> later;
    // AttachTo appends, so the later siblings are taken off and put back behind the new node: a,
    // x, c, d shrinks to a, then grows to a, new x, c, d. The element needs a parent to be found
    // in. Since the position stays the same, callers that loop by index are not disturbed, but a
    // pointer to the old element is dead afterwards.
    size_t index = 0;
    while (parent->GetChild(index) != element) ++index;
    while (parent->GetChildCount() > index + 1) {
        Node* sibling = parent->GetChild(index + 1);
        Node::Detach(parent, sibling);
        later.push_back(sibling);
    }
    delete element;  // detaches itself from the parent
    Node* made = replacement.release();
    made->AttachTo(parent);
    for (Node* sibling : later) sibling->AttachTo(parent);
    return made;
}

[[noreturn]] void Fatal(const std::u16string& text) { CorvaneEngine::RaiseFatalError(text); }

}  // namespace

SceneLoader::NestingGuard::NestingGuard(const SceneLoader& loader, IncludeLibrary& library) : library_(library) {
    // The count lives in the library, so it runs on through included scenes. The failed level is
    // uncounted by hand because no destructor runs for an object whose constructor is left by an
    // exception.
    if (++library_.nesting > kMaxNesting) {
        --library_.nesting;
        Fatal(u"Loading scene '" + loader.scenePath_ + u"': elements, templates and included scenes nest deeper than " +
              CorvaneEngine::UIntToWString(kMaxNesting) + u" levels");
    }
}

std::unique_ptr<Node> SceneLoader::Load(std::string_view sceneFile) {
    childScenes_.clear();
    // Set before preprocessing, which resolves the include list's path against it.
    sceneFile_ = sceneFile;
    scenePath_ = ToWideString(sceneFile);
    std::unique_ptr<Node> root = Parse(sceneFile);
    IncludeLibrary library;
    if (root) Preprocess(*root, library, true);
    // The returned tree holds copies of included elements, not the library's own nodes, so the
    // library's trees can go.
    ClearIncludeLibrary(library);
    return root;
}

std::unique_ptr<Node> SceneLoader::Parse(std::string_view file) {
    try {
        return GameTools::XMLParser().ParseFile(file);
    } catch (const CorvaneEngine::FileError& error) {
        Fatal(error.GetMessage());
    }
}

void SceneLoader::Preprocess(Node& root, IncludeLibrary& library, bool recordChildScenes) {
    const NestingGuard guard(*this, library);
    // The aliases must be known before any section is expanded, since includes, templates and
    // scene players all look them up.
    if (HasPlainAttribute(root, kIncludeAttribute)) {
        LoadIncludeList(CorvaneEngine::MakeRelativePath(sceneFile_, AttributeText(root, kIncludeAttribute)), library);
    }
    for (std::string_view tag : kSectionTags) {
        Node* section = root.FindChild(tag);
        if (section == nullptr) continue;
        IncludeSection(*section, library);
        // Included children are already appended and get visited too. The child is fetched by
        // index each time because resolving may put a new node in its place. Scene players come
        // last, as a merge can bring a scene_player attribute into a layer.
        for (size_t i = 0; i < section->GetChildCount(); ++i) ResolveTemplates(section->GetChild(i), tag, library);
        if (tag == kLayersTag) ResolveScenePlayers(*section, library, recordChildScenes);
    }
}

void SceneLoader::LoadIncludeList(std::string_view listFile, IncludeLibrary& library) {
    const std::unique_ptr<Node> list = Parse(listFile);
    if (!list) return;
    for (size_t i = 0; i < list->GetChildCount(); ++i) {
        Node& entry = *list->GetChild(i);
        const char* fileName = entry.GetAttribute("file_name");
        // File names are relative to the list, not to the scene that names the list. An entry
        // without a name is kept with an empty path.
        const std::string file = fileName != nullptr ? CorvaneEngine::MakeRelativePath(listFile, fileName) : "";
        const auto [found, added] = library.scenes.try_emplace(entry.GetName());
        // The library is shared by all scenes of a run, so an alias may be repeated in several
        // lists as long as it means the same file.
        if (added) {
            found->second.file = file;
        } else if (found->second.file != file) {
            Fatal(u"Trying to add different include file to library with the same alias '" +
                  ToWideString(entry.GetName()) + u"' !");
        }
    }
}

SceneLoader::Node* SceneLoader::FindIncludedScene(IncludeLibrary& library, std::string_view alias) {
    const auto found = library.scenes.find(alias);
    if (found == library.scenes.end()) Fatal(u"Can't find include scene with alias '" + ToWideString(alias) + u"'!");
    // This reference is used again after Preprocess, which can add aliases to the same map, so the
    // container must keep references valid on insertion.
    IncludedScene& scene = found->second;
    if (!scene.parsed) {
        // Set before parsing and preprocessing: scenes that include each other in a circle then
        // get the tree still in progress instead of parsing it again without end. An empty parse
        // result is remembered as well.
        scene.parsed = true;
        scene.root = Parse(scene.file);
        if (scene.root) {
            // A separate loader makes relative paths and error texts refer to the included file.
            // It passes false because child scenes are recorded for the scene given to Load alone.
            SceneLoader loader;
            loader.sceneFile_ = scene.file;
            loader.scenePath_ = ToWideString(scene.file);
            loader.Preprocess(*scene.root, library, false);
        }
    }
    return scene.root.get();
}

const std::string& SceneLoader::GetIncludedSceneFile(IncludeLibrary& library, std::string_view alias) {
    const auto found = library.scenes.find(alias);
    if (found == library.scenes.end()) Fatal(u"Can't find include scene with alias '" + ToWideString(alias) + u"'!");
    return found->second.file;
}

void SceneLoader::ClearIncludeLibrary(IncludeLibrary& library) { library.scenes.clear(); }

SceneLoader::Node* SceneLoader::RequireIncludedScene(IncludeLibrary& library, std::string_view alias,
                                                     std::u16string_view what) const {
    Node* root = FindIncludedScene(library, alias);
    if (root == nullptr) {
        Fatal(u"Loading scene '" + scenePath_ + u"': Cannot find " + std::u16string(what) + u" with alias '" +
              ToWideString(alias) + u"'!");
    }
    return root;
}

void SceneLoader::IncludeSection(Node& section, IncludeLibrary& library) const {
    if (!HasPlainAttribute(section, kIncludeAttribute)) return;
    std::string value = AttributeText(section, kIncludeAttribute);
    // A tab or line break inside the list would otherwise become part of an alias.
    CorvaneEngine::RemoveNonPrintable(value);
    std::vector<std::string> aliases;
    CorvaneEngine::SplitString(value, ';', aliases);
    for (const std::string& alias : aliases) {
        Node* root = RequireIncludedScene(library, alias, u"include scene");
        Node* source = root->FindChild(section.GetName());
        if (source == nullptr) continue;  // a scene without the section adds nothing
        // The count is fixed before copying because a scene that includes itself makes source and
        // section the same node, and the loop would then chase its own copies.
        const size_t count = source->GetChildCount();
        for (size_t i = 0; i < count; ++i) CopySection(*source->GetChild(i), library).release()->AttachTo(&section);
    }
}

std::unique_ptr<Node> SceneLoader::CopySection(const Node& element, IncludeLibrary& library) const {
    auto copyOne = [&](const Node& source) {
        // The total runs over the whole load, not per call: ten elements included by three
        // sections count as thirty.
        if (++library.copiedElements > kMaxCopiedElements) {
            Fatal(u"Loading scene '" + scenePath_ + u"': includes and templates copy more than " +
                  CorvaneEngine::UIntToWString(kMaxCopiedElements) + u" elements");
        }
        auto copy = std::make_unique<Node>(source.GetName(), OptionalText(source));
        copy->ReserveAttributes(source.GetAttributeCount());
        for (size_t i = 0; i < source.GetAttributeCount(); ++i) {
            copy->AddAttribute(source.GetAttributeAt(i).name, source.GetAttributeAt(i).value);
        }
        return copy;
    };
    std::unique_ptr<Node> top = copyOne(element);
    std::vector<std::pair<const Node*, Node*>> pending = {{&element, top.get()}};
    while (!pending.empty()) {
        // Taking the last pair first changes just the order in which branches are filled; siblings
        // are attached in source order before any of them is descended into.
        auto [source, copy] = pending.back();
        pending.pop_back();
        copy->ReserveChildren(source->GetChildCount());
        for (size_t i = 0; i < source->GetChildCount(); ++i) {
            Node* child = copyOne(*source->GetChild(i)).release();
            child->AttachTo(copy);
            pending.emplace_back(source->GetChild(i), child);
        }
    }
    return top;
}

// Returns the node that now stands in the element's place, which is a new one when the merge had
// to change the text; the pointer passed in must not be used afterwards.
SceneLoader::Node* SceneLoader::ResolveTemplates(Node* element, std::string_view sectionTag,
                                                 IncludeLibrary& library) const {
    const NestingGuard guard(*this, library);
    if (!AttributeView(*element, kTemplateAttribute).empty()) {
        // The value is copied before the attribute is emptied, and emptied before the source is
        // resolved. If a names b and b names a, the second visit to a finds no template and the
        // circle ends.
        const std::string value = AttributeText(*element, kTemplateAttribute);
        element->SetAttribute(kTemplateAttribute, "", true);
        Node* source = FindTemplateSource(value, *element, sectionTag, library);
        // The source is completed first, so the merge takes over what it inherits itself.
        source = ResolveTemplates(source, sectionTag, library);
        element = MergeTemplate(*source, element, sectionTag, library);
    }
    // Runs after the merge so that children gained from the template are visited as well.
    for (size_t i = 0; i < element->GetChildCount(); ++i) ResolveTemplates(element->GetChild(i), sectionTag, library);
    return element;
}

SceneLoader::Node* SceneLoader::FindTemplateSource(std::string_view value, const Node& element,
                                                   std::string_view sectionTag, IncludeLibrary& library) const {
    // The value has the form alias:tag. "common:door" means door in the same section of scene
    // common, and "common:" with nothing after the colon means that whole section.
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos) {
        Fatal(u"Wrong template attribute value '" + ToWideString(value) + u"' in node '" +
              ToWideString(element.GetName()) + u"'");
    }
    const std::string_view alias = value.substr(0, colon);
    const std::string_view sourceTag = value.substr(colon + 1);
    Node* source = RequireIncludedScene(library, alias, u"include scene")->FindChild(sectionTag);
    if (source != nullptr && !sourceTag.empty()) source = source->FindChild(sourceTag);
    if (source == nullptr) {
        Fatal(u"Can't find src template node by path: '" + ToWideString(sourceTag) + u"' in scene '" +
              ToWideString(alias) + u"'!");
    }
    // Merging a node with its own ancestor or descendant would change the branch being read.
    if (InSameBranch(*source, element)) {
        Fatal(u"Loading scene '" + scenePath_ + u"': template '" + ToWideString(value) + u"' of node '" +
              ToWideString(element.GetName()) + u"' names the node's own branch");
    }
    return source;
}

SceneLoader::Node* SceneLoader::MergeTemplate(Node& source, Node* element, std::string_view sectionTag,
                                              IncludeLibrary& library) const {
    const NestingGuard guard(*this, library);
    for (size_t i = 0; i < source.GetAttributeCount(); ++i) {
        const Node::Attribute& attribute = source.GetAttributeAt(i);
        // The element's own attributes win, even empty ones, so an attribute can be blanked out
        // against the template.
        if (!HasPlainAttribute(*element, attribute.name)) element->AddAttribute(attribute.name, attribute.value);
    }
    // Text works the other way round: the template's text replaces the element's, even when the
    // template has none.
    if (!SameText(source, *element)) element = ReplaceText(element, OptionalText(source));
    const size_t count = source.GetChildCount();
    for (size_t i = 0; i < count; ++i) {
        Node* sourceChild = ResolveTemplates(source.GetChild(i), sectionTag, library);
        // Looked up anew for each source child, since a nested merge may have replaced the node.
        // With a, b in the source and b, c in the element, a is appended and b merged, giving b,
        // c, a. Source children with the same tag end up in one element, as the second finds the
        // copy of the first.
        Node* target = element->FindChild(sourceChild->GetName());
        if (target != nullptr) {
            MergeTemplate(*sourceChild, target, sectionTag, library);
        } else {
            CopySection(*sourceChild, library).release()->AttachTo(element);
        }
    }
    return element;
}

void SceneLoader::ResolveScenePlayers(Node& layers, IncludeLibrary& library, bool recordChildScenes) {
    const int64_t pending = ResolveHostedLayers(layers, library, recordChildScenes);
    // Steps left over after the last layer have no following layer to carry them, so an extra
    // layer at the end of the section does. A lone layer hosting a scene of 5 steps is followed by
    // one with extra height 5.
    if (pending < 1 || layers.GetChildCount() == 0) return;
    auto reserved = std::make_unique<Node>(std::string(kExtraHeightLayerPrefix) + layers.GetChild(0)->GetName(), "");
    reserved->SetAttribute(kExtraHeightAttribute, std::to_string(pending).c_str(), true);
    reserved.release()->AttachTo(&layers);
}

int64_t SceneLoader::ResolveHostedLayers(Node& layers, IncludeLibrary& library, bool recordChildScenes) {
    int64_t pending = 0;
    for (size_t i = 0; i < layers.GetChildCount(); ++i)
        VisitLayer(*layers.GetChild(i), pending, library, recordChildScenes);
    return pending;
}

void SceneLoader::VisitLayer(Node& layer, int64_t& pending, IncludeLibrary& library, bool recordChildScenes) {
    if (IsTextRun(layer)) return;
    const NestingGuard guard(*this, library);
    // Steps owed by an earlier hosted scene are paid here, before this layer's own scene is added,
    // or the layer would be raised by the scene it hosts. If A hosts 4 steps and its next sibling
    // B has extra height 1, B ends with 5.
    if (pending > 0) {
        AddToExtraHeight(layer, pending);
        pending = 0;
    }
    if (!AttributeView(layer, kScenePlayerAttribute).empty()) pending += HostScene(layer, library, recordChildScenes);
    // Children start from zero, so the scene hosted by this layer raises its next sibling and not
    // its children. What the last child leaves over joins the debt to that sibling.
    int64_t childPending = 0;
    for (size_t i = 0; i < layer.GetChildCount(); ++i)
        VisitLayer(*layer.GetChild(i), childPending, library, recordChildScenes);
    pending += childPending;
}

int64_t SceneLoader::HostScene(Node& layer, IncludeLibrary& library, bool recordChildScenes) {
    const std::string alias = AttributeText(layer, kScenePlayerAttribute);
    Node* root = RequireIncludedScene(library, alias, u"include scene_player");
    // Emptied before the hosted layers are visited, so a scene that hosts itself is not entered
    // again through this layer.
    layer.SetAttribute(kScenePlayerAttribute, "", true);
    Node* hostedLayers = root->FindChild(kLayersTag);
    if (hostedLayers == nullptr) return 0;
    // A scene that was preprocessed to the end has nothing left for these two passes. They matter
    // for one reached through a circle of includes while its own preprocessing is still under way.
    for (size_t i = 0; i < hostedLayers->GetChildCount(); ++i)
        ResolveTemplates(hostedLayers->GetChild(i), kLayersTag, library);
    const int64_t hostedPending = ResolveHostedLayers(*hostedLayers, library, false);
    // False is passed above, so scenes hosted inside the hosted scene are not recorded, just those
    // of the loaded scene's own layers.
    if (recordChildScenes) childScenes_.push_back({LayerPath(layer), GetIncludedSceneFile(library, alias)});
    // The span is taken after the hosted layers are resolved, so it includes the extra height they
    // gained. Layers with extra heights 2 and 0 and nothing left over give 3 + 1 = 4.
    return hostedPending + DepthSpan(*hostedLayers);
}

}  // namespace SceneTools
