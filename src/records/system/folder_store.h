#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "records/game_record.h"
#include "records/store.h"
#include "records/system/table_files.h"

namespace tavlik::records {

// The records folder (opened, and locked by whoever changes it) as the store of the keeping:
// every open O_NOFOLLOW, so nothing planted there is followed; new files O_EXCL and synced;
// the table replaced by a rename of a synced new file, then the folder synced; what is set
// aside renamed with RENAME_NOREPLACE.
class FolderStore final : public RecordsStore {
public:
    // `now` names what has to be set aside of the store's own files.
    FolderStore(int folder, std::filesystem::path where, const DateTime& now, StepHook hook = {})
        : folder_(folder), where_(std::move(where)), now_(now), hook_(std::move(hook)) {}

    std::string where() const override { return where_.string(); }
    Stored load() override;
    Outcome save(std::string_view text) override;
    Outcome setAside(const std::string& name) override;
    bool keepsRecordings() const override { return true; }
    Outcome addRecording(const std::string& name, std::string_view text) override;
    void removeRecording(const std::string& name) override;
    std::size_t mostGames() const override;

    // Lines for the player: something planted as the new table's file, set aside.
    const std::vector<std::string>& notices() const { return notices_; }

private:
    bool clearNewTable();

    int folder_;
    std::filesystem::path where_;
    DateTime now_;
    StepHook hook_;
    std::vector<std::string> notices_;
};

}  // namespace tavlik::records
