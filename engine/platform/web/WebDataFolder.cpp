#include "engine/platform/web/WebDataFolder.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <vector>

#include "engine/core/FilePath.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFiles.h"
#include "engine/core/Time.h"

extern "C" {
EMSCRIPTEN_KEEPALIVE void smithy_data_loaded(int ok) { WebDataFolder::Loaded(ok != 0); }
EMSCRIPTEN_KEEPALIVE void smithy_data_synced(int ok) { WebDataFolder::Synced(ok != 0); }
}

// The folder's database is the one emscripten's IDBFS kept it in, so what players stored with
// earlier pages loads as it was: a database named after the folder, version 21, its records in
// the store FILE_DATA under their paths, each {timestamp (a Date), mode, contents (the bytes;
// none for a folder)}, listed by the index "timestamp". The page opens it and reads its records
// while the code downloads (window.smithyPage.storage: {db, kept: [[path, record]...]}).
// clang-format off
EM_JS(void, smithy_data_open, (const char* path), {
    var dir = UTF8ToString(path);
    var page = window.smithyPage || {};
    (page.mark || function() {})("storage opening");
    // A promise's answer comes after Mount has returned, as the program expects.
    (page.storage || Promise.resolve(null)).then(function(got) {
        var db = got && got.db;
        if (!db || db.name !== dir) {
            console.warn("browser storage could not be read: the data folder's database did not open");
            _smithy_data_loaded(0);
            return;
        }
        var kept = got.kept.filter(function(r) { return typeof r[0] === "string" && r[0].indexOf(dir + "/") === 0; });
        got.kept = [];  // the page's promise keeps its answer: not the records
        Module.smithyData = {db: db, kept: kept, pending: []};
        _smithy_data_loaded(1);
    });
});
// clang-format on

// What the database held, record by record, into the files in memory.
// clang-format off
EM_JS(int, smithy_data_kept_count, (), { return Module.smithyData.kept.length; });
// clang-format on
// The record's kind: 0 a file, 1 a folder, -1 neither (left alone, as IDBFS left it); its path
// into `path`, its size into `size`.
// clang-format off
EM_JS(int, smithy_data_kept_entry, (int i, char* path, int pathSize, int* size), {
    var record = Module.smithyData.kept[i], value = record[1] || {};
    if (lengthBytesUTF8(record[0]) >= pathSize) return -1;
    stringToUTF8(record[0], path, pathSize);
    var type = (value.mode | 0) & 61440;
    if (type === 16384) return 1;
    if (type !== 32768 || !ArrayBuffer.isView(value.contents)) return -1;
    HEAP32[size >> 2] = value.contents.byteLength;
    return 0;
});
// clang-format on
// clang-format off
EM_JS(void, smithy_data_kept_copy, (int i, char* to), {
    var c = Module.smithyData.kept[i][1].contents;
    HEAPU8.set(new Uint8Array(c.buffer, c.byteOffset, c.byteLength), to);
});
// clang-format on
// clang-format off
EM_JS(void, smithy_data_kept_done, (), { Module.smithyData.kept = []; });
// clang-format on

// One copy out: the changed records, put or deleted in one transaction, so the database holds
// the copy before or the copy after, never part of one. Modes as IDBFS stored the files the game
// made (0644) and its folders (0777).
// clang-format off
EM_JS(void, smithy_data_put, (const char* path, const char* bytes, int size, int folder), {
    var entry = {timestamp: new Date(), mode: folder ? 16895 : 33188};
    if (!folder) entry.contents = HEAPU8.slice(bytes, bytes + size);
    Module.smithyData.pending.push([UTF8ToString(path), entry]);
});
// clang-format on
// clang-format off
EM_JS(void, smithy_data_delete, (const char* path), { Module.smithyData.pending.push([UTF8ToString(path), null]); });
// clang-format on
// clang-format off
EM_JS(void, smithy_data_commit, (), {
    var data = Module.smithyData, pending = data.pending;
    data.pending = [];
    var answered = false;
    var answer = function(ok, why) {
        if (answered) return;
        answered = true;
        clearTimeout(silence);
        if (!ok) console.warn("browser storage refused the data folder: " + why);
        _smithy_data_synced(ok);
    };
    // A copy the browser aborts when it commits (a quota met then) never calls back: after half
    // a minute (or what a test sets) it counts as refused, so that later writes are copied again
    // and the player hears of it.
    var silence = setTimeout(function() {
        console.warn("browser storage did not answer: the data folder counts as not stored");
        answer(0);
    }, window.smithyStorageSilenceMs || 30000);
    var tx;
    try {
        tx = data.db.transaction(["FILE_DATA"], "readwrite");
        tx.oncomplete = function() { answer(1); };
        tx.onerror = function(e) {
            e.preventDefault();
            answer(0, tx.error);
        };
        tx.onabort = function() { answer(0, tx.error || "aborted"); };
        var store = tx.objectStore("FILE_DATA");
        pending.forEach(function(p) {
            if (p[1]) store.put(p[1], p[0]);
            else store.delete(p[0]);
        });
    } catch (e) {
        // Nothing of this copy is kept: the one before stays whole.
        try { if (tx && tx.abort) tx.abort(); } catch (ignored) {}
        answer(0, e);
    }
});
// clang-format on

// A warning the player should see: the page shows it for a while when it can.
// clang-format off
EM_JS(void, smithy_page_notice, (const char* text), {
    if (window.smithyPage && window.smithyPage.notice) window.smithyPage.notice(UTF8ToString(text));
});
// clang-format on

namespace {
struct State {
    bool mounted = false, mounting = false, busy = false, again = false, warned = false;
    std::string path;
    std::vector<std::string> copying;  // the paths of the copy on its way
    std::function<void()> ready;
};
State& S() {
    static State s;
    return s;
}
void WarnOnce(const char* what) {
    if (S().warned) return;
    S().warned = true;
    Log::Warning(what);
    smithy_page_notice(what);
}

// The stored records into the files in memory, folders before the files in them.
void TakeKept() {
    MemoryFiles& files = MemoryFiles::Program();
    std::vector<char> path(4096);
    const int count = smithy_data_kept_count();
    for (int i = 0; i < count; ++i) {
        int size = 0;
        const int kind = smithy_data_kept_entry(i, path.data(), static_cast<int>(path.size()), &size);
        if (kind < 0) continue;
        const std::string at = path.data();
        MakeFolders(kind == 1 ? at : ParentPath(at));
        if (kind == 1) continue;
        std::string bytes(static_cast<size_t>(size), '\0');
        if (size > 0) smithy_data_kept_copy(i, bytes.data());
        files.Write(at, bytes);
    }
    smithy_data_kept_done();
    files.TakeChanges(S().path);  // what was loaded is what is stored
}
}  // namespace

void WebDataFolder::Mount(const std::string& path, std::function<void()> ready) {
    S().ready = std::move(ready);
    S().mounting = true;
    S().path = path;
    DataFolder::SetWriteListener([](const std::string&) { Sync(); });
    MakeFolders(path);
    smithy_data_open(path.c_str());
}

bool WebDataFolder::mounted() { return S().mounted; }

void WebDataFolder::Loaded(bool ok) {
    if (!S().mounting) return;
    S().mounting = false;
    S().mounted = ok;
    if (ok) TakeKept();
    // The game starts first, so the warning reaches the log wherever the run sends it.
    if (auto ready = std::move(S().ready)) ready();
    if (!ok) WarnOnce("browser storage is not available: progress lasts only until the page closes");
}

void WebDataFolder::Sync() {
    if (!S().mounted) return;
    if (S().busy) {
        S().again = true;
        return;
    }
    MemoryFiles& files = MemoryFiles::Program();
    S().copying = files.TakeChanges(S().path);
    S().busy = true;
    for (const auto& p : S().copying) {
        if (const auto bytes = files.Read(p))
            smithy_data_put(p.c_str(), bytes->data(), static_cast<int>(bytes->size()), 0);
        else if (files.IsFolder(p))
            smithy_data_put(p.c_str(), nullptr, 0, 1);
        else
            smithy_data_delete(p.c_str());
    }
    smithy_data_commit();
}

void WebDataFolder::Synced(bool ok) {
    S().busy = false;
    // A copy that was not kept goes again with the next one.
    if (!ok) MemoryFiles::Program().MarkChanged(S().copying);
    S().copying.clear();
    // The browser test waits for this before it reloads the page.
    if (ok && !S().again && Application::developerMode()) Log::Info("web: data folder stored");
    // The copy kept in the browser's storage is the one from before; the game tells the player
    // (once, in the player's language) and goes on with the files in memory.
    if (!ok && Application::developerMode()) Log::Info("web: data folder refused");
    if (!ok) DataFolder::Refused("browser storage refused to keep the data folder (full or not allowed)");
    if (S().again) {
        S().again = false;
        Sync();
    }
}
