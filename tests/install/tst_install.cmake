# Installs the build tree BUILD_DIR under WORK_DIR (as DESTDIR) for each usual
# prefix and checks what a desktop needs to start the program from its menu.
# Every failure says what is wrong; a missing validator fails, never skips.
cmake_minimum_required(VERSION 3.16)

find_program(VALIDATE desktop-file-validate)
if(NOT VALIDATE)
  message(FATAL_ERROR "desktop-file-validate not found: install desktop-file-utils (scripts/deps.sh lists it)")
endif()

set(failures "")
macro(fail text)
  list(APPEND failures "${prefix}: ${text}")
endmacro()

# The system-wide prefix, and a user's own one with a blank in the home folder.
foreach(prefix "/usr/local" "/home/a user/.local")
  string(MAKE_C_IDENTIFIER "${prefix}" tag)
  set(stage "${WORK_DIR}/${tag}")
  file(REMOVE_RECURSE "${stage}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${stage}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    fail("cmake --install failed (${rc}): ${out}${err}")
    continue()
  endif()
  set(root "${stage}${prefix}")

  # Exactly these files, nothing of the tests or the libraries.
  set(expected bin/sontrix lib/udev/rules.d/70-sontrix.rules share/applications/sontrix.desktop
               share/icons/hicolor/128x128/apps/sontrix.png)
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(SORT installed)
  if(NOT installed STREQUAL expected)
    fail("installed [${installed}], expected [${expected}]")
  endif()

  set(program "${root}/bin/sontrix")
  if(EXISTS "${program}")
    file(READ "${program}" magic LIMIT 4 HEX)
    execute_process(COMMAND test -x "${program}" RESULT_VARIABLE notExecutable)
    if(NOT magic STREQUAL "7f454c46" OR notExecutable)
      fail("bin/sontrix is not an executable program")
    endif()
  endif()

  file(SHA256 "${SOURCE_DIR}/resources/udev/70-sontrix.rules" ruleSource)
  set(rule "${root}/lib/udev/rules.d/70-sontrix.rules")
  if(EXISTS "${rule}")
    file(SHA256 "${rule}" ruleInstalled)
    if(NOT ruleInstalled STREQUAL ruleSource)
      fail("the installed udev rule differs from resources/udev/70-sontrix.rules")
    endif()
  endif()

  set(entry "${root}/share/applications/sontrix.desktop")
  if(NOT EXISTS "${entry}")
    continue()
  endif()
  execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "error:|warning:")
    fail("desktop-file-validate (${rc}): ${out}${err}")
  endif()
  file(READ "${entry}" content)
  # The entry starts the program alone, with nothing set before it: the
  # program chooses its platform itself (tst_platform), keeping the user's.
  set(program "${prefix}/bin/sontrix")
  if(prefix MATCHES " ")
    set(program "\"${program}\"")
  endif()
  foreach(line "Type=Application" "Name=Sontrix" "Name[zh_CN]=Sontrix"
               "Comment=Tune a car-audio signal processor over USB" "Comment[zh_CN]=通过 USB 调校车载音频信号处理器"
               "Exec=${program}" "Icon=sontrix" "Categories=AudioVideo;Audio;")
    string(FIND "\n${content}" "\n${line}\n" at)
    if(at LESS 0)
      fail("the desktop entry has no line '${line}':\n${content}")
    endif()
  endforeach()

  # The icon the entry names, in the theme, as a 128 x 128 PNG.
  set(icon "${root}/share/icons/hicolor/128x128/apps/sontrix.png")
  if(EXISTS "${icon}")
    file(READ "${icon}" header LIMIT 24 HEX)
    if(NOT header MATCHES "^89504e470d0a1a0a0000000d4948445200000080" OR NOT header MATCHES "00000080$")
      fail("the icon is not a 128 x 128 PNG (header ${header})")
    endif()
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
