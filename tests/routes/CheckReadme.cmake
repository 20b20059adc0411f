# The README's snippets for the routes into a user's build are the files the
# route tests build, word for word: each file must be the whole of one of the
# README's fenced code blocks, neither more nor less.
#   cmake -DREADME=README.md -DROUTES=tests/routes -P CheckReadme.cmake
cmake_policy(VERSION 3.25)

# The characters that CMake's lists treat specially, as placeholders.
function(listable out text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The README's code blocks, each as its text with a newline after each line.
file(READ "${README}" readme)
listable(readme "${readme}")
string(REPLACE "\n" ";" lines "${readme}")
set(blocks "")
set(block "")
set(inside FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^```")
    if(inside)
      list(APPEND blocks "${block}")
      set(block "")
      set(inside FALSE)
    else()
      set(inside TRUE)
    endif()
  elseif(inside)
    string(APPEND block "${line}\n")
  endif()
endforeach()

set(missing "")
foreach(snippet find_package/CMakeLists.txt add_subdirectory/CMakeLists.txt
                fetchcontent/CMakeLists.txt pkg-config.sh)
  file(READ "${ROUTES}/${snippet}" text)
  listable(text "${text}")
  list(FIND blocks "${text}" at)
  if(at EQUAL -1)
    list(APPEND missing "${snippet}")
  endif()
endforeach()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "README.md has no code block that is exactly one of these route files: "
                      "${missing}. Copy each file, and only it, into a code block of its own.")
endif()
message(STATUS "README.md shows every route file as the tests build it, each as a block of its own")
