#pragma once
// Content records (item kinds, gems, characters, pictures...): one file per record under the
// asset root, referred to as "kind:name" and loaded on first use. Records are read-only and
// shared by reference.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ClassRegistry.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/JsonFile.h"

class ContentLibrary {
public:
    // The current engine's library.
    static ContentLibrary& Instance();

    // Makes a record from its file; "" in `error` when fine.
    using Loader = std::function<std::shared_ptr<const void>(const std::string& file, const std::string& name,
                                                             std::string& error)>;

    void SetRoot(std::string assetRoot);
    const std::string& root() const { return root_; }

    // A kind whose records are JSON objects of the record's bound fields, in `folder`.
    // A record may check itself after reading with `std::string Validate() const`.
    template <ContentRecord T>
    void RegisterJsonKind(std::string folder);
    // What a JSON kind's loader needs of its record type; the loader is the same for every type.
    struct JsonRecords {
        const ClassInfo* info = nullptr;
        std::shared_ptr<void> (*make)() = nullptr;
        std::string (*validate)(const void* record) = nullptr;  // null: the record checks nothing
    };
    void RegisterJsonRecords(std::string kind, std::string folder, JsonRecords records);
    // A kind with a loader of its own (pictures, sounds); `extensions` in order of preference.
    void RegisterKind(std::string kind, std::string folder, std::vector<std::string> extensions, Loader loader);
    bool HasKind(const std::string& kind) const { return kinds_.count(kind) != 0; }

    std::shared_ptr<const void> Find(const std::string& kind, const std::string& name, std::string& error);
    template <ContentRecord T>
    std::shared_ptr<const T> Get(const std::string& name);  // logs an error when missing
    template <ContentRecord T>
    std::vector<std::shared_ptr<const T>> All();  // every record of the kind, by name
    std::vector<std::string> Names(const std::string& kind) const;
    std::string NameOf(const void* record) const;

    // Loads every record of every kind; returns the errors, one line each.
    std::vector<std::string> LoadEverything();
    void Clear();  // forgets loaded records (kinds stay)
    // Forgets one loaded record, so that its next use reads its file again (the others stay).
    void Forget(const std::string& kind, const std::string& name);

private:
    struct Kind {
        std::string folder;
        std::vector<std::string> extensions;
        Loader loader;
        std::map<std::string, std::shared_ptr<const void>> loaded;
    };
    std::string FileOf(const Kind& k, const std::string& name) const;
    std::string root_;
    std::unordered_map<std::string, Kind> kinds_;
    std::unordered_map<const void*, std::string> names_;
    std::vector<std::string> loading_;  // guards against records that refer to themselves
};

template <ContentRecord T>
void ContentLibrary::RegisterJsonKind(std::string folder) {
    const char* kind = T::kContentKind;
    JsonRecords records;
    records.info = &ClassRegistry::Instance().RegisterRecord<T>(kind);
    records.make = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    if constexpr (requires(const T& t) {
                      { t.Validate() } -> std::convertible_to<std::string>;
                  })
        records.validate = [](const void* record) -> std::string { return static_cast<const T*>(record)->Validate(); };
    RegisterJsonRecords(kind, std::move(folder), records);
}

template <ContentRecord T>
std::shared_ptr<const T> ContentLibrary::Get(const std::string& name) {
    std::string error;
    auto found = Find(T::kContentKind, name, error);
    if (!found) return nullptr;
    return std::static_pointer_cast<const T>(found);
}

template <ContentRecord T>
std::vector<std::shared_ptr<const T>> ContentLibrary::All() {
    std::vector<std::shared_ptr<const T>> out;
    for (const auto& name : Names(T::kContentKind))
        if (auto r = Get<T>(name)) out.push_back(r);
    return out;
}
