#pragma once

// A Lua function for test scripts: `show(tag, ...)` writes its arguments to the log as
// "type:value" words after the tag, so a test can read back what a script saw.
namespace TestSupport {

constexpr const char* kLuaShowFunction = R"(
function show(tag, ...)
  local words = {tag}
  for i = 1, select('#', ...) do
    local value = select(i, ...)
    words[#words + 1] = type(value) .. ':' .. tostring(value)
  end
  Write(table.concat(words, ' '))
end
)";

}  // namespace TestSupport
