#include "engine/platform/web/WebDataFolder.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

extern "C" {
EMSCRIPTEN_KEEPALIVE void smithy_data_loaded(int ok) { WebDataFolder::Loaded(ok != 0); }
EMSCRIPTEN_KEEPALIVE void smithy_data_synced(int ok) { WebDataFolder::Synced(ok != 0); }
}

// clang-format off
EM_JS(void, smithy_data_mount, (const char* path), {
    var dir = UTF8ToString(path);
    try {
        FS.mkdirTree(dir);
        FS.mount(IDBFS, {}, dir);
    } catch (e) {
        console.warn("browser storage unavailable: " + e);
        setTimeout(function() { _smithy_data_loaded(0); }, 0);  // always after Mount returns
        return;
    }
    var page = window.smithyPage || {};
    var mark = page.mark || function() {};
    mark("storage opening");
    var inside = true;  // a refusal may answer at once, before Mount has returned
    var read = function() {
        FS.syncfs(true, function(err) {
            mark("storage read");
            if (err) console.warn("browser storage could not be read: " + err);
            var done = function() { _smithy_data_loaded(err ? 0 : 1); };
            if (inside) setTimeout(done, 0); else done();
        });
    };
    // The page opens the folder's database while the code downloads; one of another shape is
    // left to IDBFS, which opens (and upgrades) its own.
    if (!page.storage) {
        read();
    } else {
        page.storage.then(function(db) {
            if (db && !IDBFS.dbs[dir]) {
                if (db.version === IDBFS.DB_VERSION && db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) IDBFS.dbs[dir] = db;
                else db.close();
            }
            read();
        });
    }
    // clang-format on
    inside = false;
});

// clang-format off
EM_JS(void, smithy_data_sync, (), {
    var answered = false;
    var answer = function(ok) {
        if (answered) return;
        answered = true;
        _smithy_data_synced(ok);
    };
    // A copy the browser aborts when it commits (a quota met then) never calls back: after half
    // a minute (or what a test sets) it counts as refused, so that later writes are copied again
    // and the player hears of it.
    var silence = setTimeout(function() {
        console.warn("browser storage did not answer: the data folder counts as not stored");
        answer(0);
    }, window.smithyStorageSilenceMs || 30000);
    FS.syncfs(false, function(err) {
        clearTimeout(silence);
        if (err) console.warn("browser storage refused the data folder: " + err);
        answer(err ? 0 : 1);
    });
    // clang-format on
});

// A warning the player should see: the page shows it for a while when it can.
// clang-format off
EM_JS(void, smithy_page_notice, (const char* text), {
    if (window.smithyPage && window.smithyPage.notice) window.smithyPage.notice(UTF8ToString(text));
});
// clang-format on

namespace {
struct State {
    bool mounted = false, mounting = false, busy = false, again = false, warned = false;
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
}  // namespace

void WebDataFolder::Mount(const std::string& path, std::function<void()> ready) {
    S().ready = std::move(ready);
    S().mounting = true;
    DataFolder::SetWriteListener([](const std::string&) { Sync(); });
    smithy_data_mount(path.c_str());
}

bool WebDataFolder::mounted() { return S().mounted; }

void WebDataFolder::Loaded(bool ok) {
    if (!S().mounting) return;
    S().mounting = false;
    S().mounted = ok;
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
    S().busy = true;
    smithy_data_sync();
}

void WebDataFolder::Synced(bool ok) {
    S().busy = false;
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
