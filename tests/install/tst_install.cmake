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

# install(prefix rc): `cmake --install` of the build tree for prefix, staged
# under WORK_DIR; rc is its exit code (0 or a failure recorded).
macro(install_for prefix rc)
  string(MAKE_C_IDENTIFIER "${prefix}" tag)
  set(stage "${WORK_DIR}/${tag}")
  set(root "${stage}${prefix}")
  set(manifest "${root}/share/sontrix/install_manifest.txt")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DESTDIR=${stage}" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE ${rc} OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT ${rc} EQUAL 0)
    fail("cmake --install failed (${${rc}}): ${out}${err}")
  endif()
endmacro()

# installed(var): the files under the staged prefix, sorted, relative to it.
macro(installed_files var)
  file(GLOB_RECURSE ${var} LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  list(SORT ${var})
endmacro()

# uninstall(): the README's removal by the list the install kept, each path
# taken under the staging folder.
macro(uninstall)
  execute_process(COMMAND sh -c "sed 's|^|'\"$2\"'|' \"$1\" | xargs -d '\\n' rm -f" sh "${manifest}" "${stage}"
                  RESULT_VARIABLE urc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT urc EQUAL 0)
    fail("the removal by ${manifest} failed (${urc}): ${out}${err}")
  endif()
endmacro()

set(system "/usr/local")
set(user "/home/a user/.local")

# The system-wide prefix, and a user's own one with a blank in the home folder.
foreach(prefix "${system}" "${user}")
  string(MAKE_C_IDENTIFIER "${prefix}" tag)
  file(REMOVE_RECURSE "${WORK_DIR}/${tag}")
  install_for("${prefix}" rc)
  if(NOT rc EQUAL 0)
    continue()
  endif()

  # Exactly these files, nothing of the tests or the libraries; the udev rule
  # only where udev reads it, and the list of them all under the prefix.
  if(prefix STREQUAL system)
    set(expected bin/sontrix lib/udev/rules.d/70-sontrix.rules share/applications/sontrix.desktop
                 share/icons/hicolor/128x128/apps/sontrix.png share/sontrix/install_manifest.txt)
  else()
    set(expected bin/sontrix share/applications/sontrix.desktop share/icons/hicolor/128x128/apps/sontrix.png
                 share/sontrix/install_manifest.txt)
    if(NOT out MATCHES "Not installed: 70-sontrix.rules .*/etc/udev/rules.d")
      fail("the install does not say where the udev rule goes instead: ${out}")
    endif()
  endif()
  installed_files(installed)
  if(NOT installed STREQUAL expected)
    fail("installed [${installed}], expected [${expected}]")
  endif()
  if(EXISTS "${manifest}")
    file(STRINGS "${manifest}" listed)
    list(TRANSFORM listed REPLACE "^${prefix}/" "")
    list(SORT listed)
    if(NOT listed STREQUAL expected)
      fail("its install_manifest.txt lists [${listed}], expected [${expected}]")
    endif()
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

# A switch either way: an install as root leaves CMake's list in the build
# tree owned by root; the other install still succeeds, each keeps its own
# list, and removing one by its list leaves the other whole and nothing of
# itself but folders. A link to a path that nobody can write stands in for
# root's list (CMake makes a read-only file of the user's own writable).
set(buildManifest "${BUILD_DIR}/install_manifest.txt")
foreach(pair "${system};${user}" "${user};${system}")
  list(GET pair 0 first)
  list(GET pair 1 second)
  set(prefix "${first} then ${second}")
  foreach(p ${pair})
    string(MAKE_C_IDENTIFIER "${p}" tag)
    file(REMOVE_RECURSE "${WORK_DIR}/${tag}")
  endforeach()
  install_for("${first}" rc1)
  set(firstRoot "${root}")
  set(firstStage "${stage}")
  installed_files(firstFiles)
  file(REMOVE "${buildManifest}")
  file(CREATE_LINK "/dev/null/install_manifest.txt" "${buildManifest}" SYMBOLIC)
  install_for("${second}" rc2)
  if(IS_SYMLINK "${buildManifest}")
    file(REMOVE "${buildManifest}")
  endif()
  if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
    continue()
  endif()
  uninstall()
  installed_files(left)
  if(left)
    fail("left after the removal of ${second}: [${left}]")
  endif()
  set(root "${firstRoot}")
  set(stage "${firstStage}")
  installed_files(kept)
  if(NOT kept STREQUAL firstFiles)
    fail("${first} had [${firstFiles}], after the removal of ${second} [${kept}]")
  endif()
  set(manifest "${root}/share/sontrix/install_manifest.txt")
  uninstall()
  installed_files(left)
  if(left)
    fail("left after the removal of ${first}: [${left}]")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" text "${failures}")
  message(FATAL_ERROR "${text}")
endif()
