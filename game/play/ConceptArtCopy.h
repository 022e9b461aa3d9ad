#pragma once

#include <cstdint>
#include <string>

namespace CorvaneEngine {
class FileManager;
}

namespace TheGame {

// The concept-art documents (the ".doc" files of "extras\concept_doc", loose or packed)
// copied into the player's folder "Quillmoor 5 CE" in the documents folder, or on the
// desktop when that cannot be made. Each document is read through the file manager and
// saved safely; a document that fails is logged and the others are still copied.
class ConceptArtCopy {
public:
    static constexpr const char* kFolderName = "Quillmoor 5 CE";
    static constexpr uint32_t kReadBuffer = 2 * 1024 * 1024;

    // False, with nothing copied, when no export folder can be made.
    static bool Run(CorvaneEngine::FileManager& files);
    // The export folder, made when missing; empty when neither base folder allows it.
    static std::u16string ExportFolder();
    // The file name a listed document gets in the export folder: its last path element;
    // empty when that is no plain name (nothing then leaves the export folder).
    static std::string TargetName(const std::string& listed);

private:
    static void CopyDocument(CorvaneEngine::FileManager& files, const std::string& listed,
                             const std::u16string& folder);
};

}  // namespace TheGame
