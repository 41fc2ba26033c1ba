# Checks every shader text with glslangValidator, in the two forms a context can compile:
# as the framework translates it for an OpenGL 3.2 context (GLSL 1.50) and unchanged (GLSL 1.10,
# the dialect the texts are written in).
#
# cmake -DVALIDATOR=<glslangValidator> -DSHADER_DIR=<folder> -DWORK_DIR=<folder> -P ValidateShaders.cmake

if (NOT VALIDATOR OR NOT EXISTS "${VALIDATOR}")
    message (FATAL_ERROR "glslangValidator not found (Debian package glslang-tools)")
endif()

file (GLOB shaders "${SHADER_DIR}/*.vert" "${SHADER_DIR}/*.frag")

if (NOT shaders)
    message (FATAL_ERROR "no shader texts in ${SHADER_DIR}")
endif()

file (MAKE_DIRECTORY "${WORK_DIR}/glsl150" "${WORK_DIR}/glsl110")
set (failures 0)

foreach (shader ${shaders})
    get_filename_component (name "${shader}" NAME)
    get_filename_component (extension "${shader}" LAST_EXT)
    file (READ "${shader}" text)

    # The same replacements as OpenGLHelpers::translateVertexShaderToV3 / ...FragmentShaderToV3.
    if (extension STREQUAL ".vert")
        string (REPLACE "attribute" "in" translated "${text}")
        string (REPLACE "varying" "out" translated "${translated}")
        set (translated "#version 150\n${translated}")
    else()
        string (REPLACE "varying" "in" translated "${text}")
        string (REPLACE "texture2D" "texture" translated "${translated}")
        string (REPLACE "gl_FragColor" "fragColor" translated "${translated}")
        set (translated "#version 150\nout  vec4 fragColor;\n${translated}")
    endif()

    file (WRITE "${WORK_DIR}/glsl150/${name}" "${translated}")
    file (WRITE "${WORK_DIR}/glsl110/${name}" "#version 110\n${text}")

    foreach (dialect glsl150 glsl110)
        execute_process (COMMAND "${VALIDATOR}" "${WORK_DIR}/${dialect}/${name}"
                         RESULT_VARIABLE result
                         OUTPUT_VARIABLE output
                         ERROR_VARIABLE output)

        if (NOT result EQUAL 0)
            message ("${dialect} ${name}: FAILED\n${output}")
            math (EXPR failures "${failures} + 1")
        else()
            message ("${dialect} ${name}: ok")
        endif()
    endforeach()
endforeach()

if (failures GREATER 0)
    message (FATAL_ERROR "${failures} shader check(s) failed")
endif()
