/*
 * Copies documents from the game's file manager into a folder on the player's disk. Run settles
 * the export folder first and stops without one; then it lists the documents and hands them one by
 * one to CopyDocument. That method logs an engine error and returns, so the loop carries on with
 * the next document.
 */
#include "game/play/ConceptArtCopy.h"

#include <memory>
#include <vector>

#include "engine/core/EngineLog.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/Folders.h"
#include "engine/core/SafeSave.h"
#include "engine/core/StringUtils.h"

namespace TheGame {

bool ConceptArtCopy::Run(CorvaneEngine::FileManager& files) {
    const std::u16string folder = ExportFolder();
    if (folder.empty()) return false;
    std::vector<std::string> documents;
    files.ListConceptDocuments(documents);
    for (const std::string& listed : documents) CopyDocument(files, listed, folder);
    return true;
}

std::u16string ConceptArtCopy::ExportFolder() {
    for (const std::u16string& base : {CorvaneEngine::GetDocumentsFolder(), CorvaneEngine::GetDesktopFolder()}) {
        // An unknown base folder is skipped. A folder that is already there is used as it is, and
        // only a failed creation moves on to the desktop.
        if (base.empty()) continue;
        std::u16string folder = base + u"\\" + CorvaneEngine::ToWideString(kFolderName);
        if (CorvaneEngine::IsDirectory(folder)) return folder;
        try {
            CorvaneEngine::CreateFolder(folder);
            return folder;
        } catch (const CorvaneEngine::Error& error) {
            CorvaneEngine::LogError(error.GetMessage());
        }
    }
    return std::u16string();
}

std::string ConceptArtCopy::TargetName(const std::string& listed) {
    // Both kinds of slash separate: "extras\concept_doc\a.doc" gives "a.doc", and a path that ends
    // in a slash gives an empty name.
    const size_t separator = listed.find_last_of("\\/");
    std::string name = separator == std::string::npos ? listed : listed.substr(separator + 1);
    if (name.empty() || name == "." || name == "..") return std::string();
    return name;
}

void ConceptArtCopy::CopyDocument(CorvaneEngine::FileManager& files, const std::string& listed,
                                  const std::u16string& folder) {
    const std::string name = TargetName(listed);
    if (name.empty()) {
        CorvaneEngine::LogError(u"Concept document '" + CorvaneEngine::ToWideString(listed) + u"' has no file name");
        return;
    }
    const std::u16string target = folder + u"\\" + CorvaneEngine::ToWideString(name);
    try {
        std::unique_ptr<CorvaneEngine::FileBinary> source = files.OpenRead(listed, kReadBuffer);
        const uint32_t size = source->GetSize();
        // The buffer gets its full size before the read fills it. An empty document skips the read
        // and is still saved.
        std::string bytes(size, '\0');
        if (size != 0) source->Read(bytes.data(), 1, size);
        CorvaneEngine::SaveBytes(target, bytes, CorvaneEngine::SaveOf::Export);
    } catch (const CorvaneEngine::Error& error) {
        CorvaneEngine::LogError(u"Error copying file '" + CorvaneEngine::ToWideString(listed) + u"' to '" + target +
                                u"': " + error.GetMessage());
    }
}

}  // namespace TheGame
