#include "engine/platform/Prefs.h"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace engine {
namespace {

// clang-format off
// Tests run in Node.js, which has no localStorage: the tests that need one install a stand-in
// with the same interface, backed by a Map they can look into.
EM_JS(void, install_storage, (), {
    const map = new Map();
    globalThis.localStorage = {
        getItem: (k) => (map.has(k) ? map.get(k) : null),
        setItem: (k, v) => { map.set(k, String(v)); },
        removeItem: (k) => { map.delete(k); },
    };
    globalThis.storedMap = map;
});

EM_JS(void, remove_storage, (), {
    delete globalThis.localStorage;
    delete globalThis.storedMap;
});

EM_JS(void, refuse_writes, (), {
    globalThis.localStorage.setItem = () => { throw new Error("quota exceeded"); };
});

// The stored text under `key` exactly as the browser holds it (UTF-8), or "<none>"; the caller
// frees it.
EM_JS(char*, stored_text, (const char* key), {
    const v = globalThis.storedMap.get(UTF8ToString(key));
    const s = v === undefined ? "<none>" : v;
    const n = lengthBytesUTF8(s) + 1;
    const p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

class BrowserPrefsTest : public testing::Test {
protected:
    void InstallStorage() { install_storage(); }
    void TearDown() override { remove_storage(); }
    static std::string StoredText(const char* key) {
        char* text = stored_text(key);
        std::string result(text);
        std::free(text);
        return result;
    }
};

TEST_F(BrowserPrefsTest, RecordsAreStoredUnderTheirKeyAsTheSameText) {
    InstallStorage();
    Prefs prefs("localStorage");
    const std::string record = "RFkAu7HZoBibHqiP/S5H5XVh6BzmQrxcgqeEBnHhqNW0i3/05cF5xjBBkMPghpxO";
    EXPECT_FALSE(prefs.Has("Project.LocalData"));
    EXPECT_EQ(prefs.Get("Project.LocalData", "default"), "default");
    prefs.Set("Project.LocalData", record);
    EXPECT_EQ(StoredText("Project.LocalData"), record);
    EXPECT_TRUE(prefs.Has("Project.LocalData"));
    // A second storage object (a reload) reads what the first wrote.
    EXPECT_EQ(Prefs("localStorage").Get("Project.LocalData"), record);
    prefs.Delete("Project.LocalData");
    prefs.Delete("Project.LocalData");  // deleting a missing key does nothing
    EXPECT_EQ(StoredText("Project.LocalData"), "<none>");
}

TEST_F(BrowserPrefsTest, AnyBytesRoundTrip) {
    InstallStorage();
    Prefs prefs("localStorage");
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    const std::string key = std::string("k\0\xff", 3);
    prefs.Set(key, bytes);
    EXPECT_EQ(prefs.Get(key), bytes);
    prefs.Set(key, "");
    EXPECT_TRUE(prefs.Has(key));
    EXPECT_EQ(prefs.Get(key, "default"), "");
}

TEST_F(BrowserPrefsTest, StorageTheBrowserRefusesIsAnErrorNamingIt) {
    // No localStorage at all (storage switched off), then one whose writes fail (quota).
    Prefs prefs("localStorage");
    try {
        prefs.Get("Project.LocalData");
        FAIL() << "no error";
    } catch (const PrefsError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot read from the browser's preference storage"),
                  std::string::npos)
            << e.what();
    }
    InstallStorage();
    refuse_writes();
    try {
        prefs.Set("Project.LocalData", "x");
        FAIL() << "no error";
    } catch (const PrefsError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot write to"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("quota exceeded"), std::string::npos) << e.what();
    }
}

TEST_F(BrowserPrefsTest, InMemoryStorageNeverTouchesTheBrowsers) {
    InstallStorage();
    Prefs memory = Prefs::InMemory();
    memory.Set("Project.LocalData", "kept in memory");
    Prefs moved(std::move(memory));
    EXPECT_EQ(moved.Get("Project.LocalData"), "kept in memory");
    EXPECT_EQ(StoredText("Project.LocalData"), "<none>");
}

}  // namespace
}  // namespace engine
