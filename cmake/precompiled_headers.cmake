# Precompiled headers: the Qt, QCoro and JSON headers that nearly every source file parses. On two
# cores they halved the CPU time of a cold sanitizer build, so scripts/test (and with it CI, which
# starts without a compiler cache) turns them on. They stay off by default: the compiler cache
# then serves the same file in every clone's build folder (a precompiled header is named by its
# absolute path, which differs from clone to clone), and each file must include what it uses.
# Each target builds its own (their compile definitions differ, so one cannot serve another).
option(TOLVENAR_PCH "Precompile the most used Qt, QCoro and JSON headers" OFF)

function(tolvenar_precompile target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # ccache caches files built with a precompiled header only when the header carries no time
    # stamp (and CCACHE_SLOPPINESS, set in the presets, allows it).
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
endfunction()

if(TOLVENAR_PCH)
    set(TOLVENAR_PCH_CORE <QString> <QList> <QObject> <QCoro/QCoroTask> <nlohmann/json.hpp>
        <functional> <memory> <optional>)
    set(TOLVENAR_PCH_WIDGETS ${TOLVENAR_PCH_CORE} <QPointer> <QColor> <QPainter> <QWidget> <QLabel>
        <QPushButton> <QVBoxLayout> <QHBoxLayout> <QLineEdit> <algorithm> <chrono>)
    # The layers that see no widgets take the core's headers; every other layer, the composition
    # root and the tests' support the widgets' as well.
    set(TOLVENAR_PCH_CORE_TARGETS tolvenar_core tolvenar_data tolvenar_config tolvenar_dashboard_model)
    get_property(TOLVENAR_PCH_TARGETS GLOBAL PROPERTY TOLVENAR_STATIC_LAYERS)
    list(APPEND TOLVENAR_PCH_TARGETS tolvenar_root tolvenar_host_parts)
    foreach(target tolvenar_test_support tolvenar_demo_data)
        if(TARGET ${target})
            list(APPEND TOLVENAR_PCH_TARGETS ${target})
        endif()
    endforeach()
    foreach(target IN LISTS TOLVENAR_PCH_TARGETS)
        if(target IN_LIST TOLVENAR_PCH_CORE_TARGETS)
            tolvenar_precompile(${target} ${TOLVENAR_PCH_CORE})
        else()
            tolvenar_precompile(${target} ${TOLVENAR_PCH_WIDGETS})
        endif()
    endforeach()
    if(TARGET tolvenar_tests)
        tolvenar_precompile(tolvenar_tests ${TOLVENAR_PCH_WIDGETS} <QTest> <gtest/gtest.h>)
    endif()
endif()
