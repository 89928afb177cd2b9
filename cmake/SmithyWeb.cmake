# The browser build (em++). The web compiler must never see the system include folder (its C
# library headers break em++), so the header-only libraries we use are reached through a folder
# of links inside the build tree.
set(SMITHY_WEB_INCLUDE ${PROJECT_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${SMITHY_WEB_INCLUDE})
foreach(lib nlohmann stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run tools/deps")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${SMITHY_WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
# The browser build cannot catch exceptions (emscripten's default), so a JSON library throw
# ends the program either way; without the exception objects' messages built at every throw
# site the code is smaller.
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS JSON_NOEXCEPTION
  INTERFACE_INCLUDE_DIRECTORIES ${SMITHY_WEB_INCLUDE}
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${SMITHY_WEB_INCLUDE})
set(STB_INCLUDE_DIR ${SMITHY_WEB_INCLUDE}/stb CACHE PATH "stb headers for the web build" FORCE)

# Its library has only the experimental coroutine header, which it calls deprecated.
target_compile_options(smithy_warnings INTERFACE -Wno-deprecated-experimental-coroutine)

# -Os and -Oz make em++ stop inlining altogether (-fno-inline-functions); every vector element
# and small accessor then is a call. Inlining on gives a smaller wasm and a first frame about a
# third sooner.
# With inlining on, -Oz's own limit (5) still inlines more than pays: at -10 only calls whose
# inlining saves code outright are inlined (measured against 5, 2, 0, -5, -8, -15, -20, -30 and
# -100: -10 gave the smallest wasm, 1.3 KB of brotli less than 5; the cut is uneven, so measure
# again before moving it).
option(SMITHY_WEB_INLINING "Let em++ inline at -Os/-Oz" ON)
if(SMITHY_WEB_INLINING)
  add_compile_options(-sINLINING_LIMIT=0 "SHELL:-mllvm -inline-threshold=-10")
  add_link_options("SHELL:-Wl,-mllvm,-inline-threshold=-10")
endif()

# Link-time optimization: inlining and dead-code removal across the whole program (emscripten's
# prebuilt libraries stay as they are). 2.1 KB of brotli less with the inline threshold above;
# alone, before it, it gave only 0.1 KB.
add_compile_options(-flto)
add_link_options(-flto)

# The browser build catches no exception (emscripten's default: its catch blocks are left out),
# so a throw there already ends the page, which says "The game stopped" either way. Without
# exceptions libc++'s throws (a bad index, an empty std::function) are aborts that end it the
# same way, and neither the throw sites nor the exception objects and their texts are shipped.
# Linking with it takes emscripten's libc++ and libc++abi built the same way.
add_compile_options(-fno-exceptions)
add_link_options(-fno-exceptions)

# libc++'s smaller std::function (ABI v2's, which emscripten leaves off by default only because
# it refuses a function type whose result type is still incomplete): one small table of
# functions per wrapped type instead of a class with a vtable and a type name for each lambda.
# std::function is all in the headers and never crosses into emscripten's own prebuilt
# libraries, so every part of the program sees the same one.
add_compile_definitions(_LIBCPP_ABI_OPTIMIZED_FUNCTION)
# The compiler's type information stays (components are found by dynamic_cast), but libc++'s
# headers are told there is none: std::function then keeps no type name for each wrapped
# lambda (only target() and target_type() read it, and nothing here calls them). The headers'
# other uses are std::any and std::get_deleter, which nothing calls either; no class layout
# that crosses into emscripten's prebuilt libc++ changes (shared_ptr's control block keeps its
# virtual __get_deleter).
add_compile_definitions(_LIBCPP_NO_RTTI)
