# The framework's VST3 client, built from a copy of Debian's module with our change to it
# (patches/vst3-client-shared-run-loop.patch: closing one editor no longer leaves the other
# instances' editors without their host's run loop).
#
# Each configure copies the client's entry file and VST3/ from the module, applies the patch to
# the copy, and fails when it no longer applies. Files that come out as they were keep their time
# stamps, so that an unchanged client is not compiled again. The wrapper includes utility/ by a
# relative path: there the copy links to the module's own folder rather than copying it, because
# the module's header also includes a file of it, and a copy would be a second definition. The
# VST3 plug-in then compiles the patched entry file in place of the module's.

find_program (KARVELO_PATCH_PROGRAM patch REQUIRED)

function (karvelo_build_vst3_client_from_patched_copy)
    set (module ${JUCE_MODULES_DIR}/juce_audio_plugin_client)
    set (entry juce_audio_plugin_client_VST3.cpp)
    set (patchFile ${CMAKE_CURRENT_SOURCE_DIR}/patches/vst3-client-shared-run-loop.patch)
    set (fresh ${CMAKE_CURRENT_BINARY_DIR}/vst3-client-unpatched)
    set (patched ${CMAKE_CURRENT_BINARY_DIR}/vst3-client)

    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patchFile} ${module}/VST3/juce_VST3_Wrapper.cpp)

    file (REMOVE_RECURSE ${fresh})
    file (COPY ${module}/${entry} ${module}/VST3 DESTINATION ${fresh})

    execute_process (COMMAND ${KARVELO_PATCH_PROGRAM} --strip=1 --forward --batch --no-backup-if-mismatch
                             --reject-file=- --directory=${fresh} --input=${patchFile}
                     RESULT_VARIABLE result
                     OUTPUT_VARIABLE output
                     ERROR_VARIABLE output)

    if (NOT result EQUAL 0)
        message (FATAL_ERROR "${patchFile} does not apply to the framework's VST3 client in ${module}:\n${output}")
    endif()

    file (GLOB_RECURSE files RELATIVE ${fresh} ${fresh}/*)

    foreach (file IN LISTS files)
        get_filename_component (folder ${patched}/${file} DIRECTORY)
        file (MAKE_DIRECTORY ${folder})
        file (COPY_FILE ${fresh}/${file} ${patched}/${file} ONLY_IF_DIFFERENT)
    endforeach()

    file (REMOVE_RECURSE ${fresh})
    file (CREATE_LINK ${module}/utility ${patched}/utility SYMBOLIC)

    get_target_property (sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list (FIND sources ${module}/${entry} index)

    if (index EQUAL -1)
        message (FATAL_ERROR "The framework's VST3 client target does not compile ${module}/${entry}")
    endif()

    list (REMOVE_AT sources ${index})
    list (INSERT sources ${index} ${patched}/${entry})
    set_target_properties (juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

karvelo_build_vst3_client_from_patched_copy()
