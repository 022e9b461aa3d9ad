// A script that gets stuck, for the program it is loaded into: the Lua chunk whose name ends
// with CORVANE_STUCK_SCRIPT (a file name such as "main_menu.lua") gets an `update` function
// appended that calls, again and again, a library function that runs long and allocates
// nothing, which no limit of the script reaches. Every other chunk loads as it is.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

typedef struct lua_State lua_State;
typedef int (*LoadBuffer)(lua_State*, const char*, size_t, const char*);

static const char kStuckUpdate[] = "\nfunction update(scene) while true do string.rep('', 2147483647) end end\n";

static int IsStuckChunk(const char* name) {
    const char* stuck = getenv("CORVANE_STUCK_SCRIPT");
    if (stuck == NULL || stuck[0] == '\0' || name == NULL) return 0;
    const size_t nameSize = strlen(name), stuckSize = strlen(stuck);
    return nameSize >= stuckSize && strcmp(name + nameSize - stuckSize, stuck) == 0;
}

int luaL_loadbuffer(lua_State* state, const char* text, size_t size, const char* name) {
    static LoadBuffer real = NULL;
    if (real == NULL) real = (LoadBuffer)dlsym(RTLD_NEXT, "luaL_loadbuffer");
    if (!IsStuckChunk(name)) return real(state, text, size, name);
    char* stuck = malloc(size + sizeof kStuckUpdate);
    if (stuck == NULL) return real(state, text, size, name);
    memcpy(stuck, text, size);
    memcpy(stuck + size, kStuckUpdate, sizeof kStuckUpdate);
    const int result = real(state, stuck, size + sizeof kStuckUpdate - 1, name);
    free(stuck);
    return result;
}
