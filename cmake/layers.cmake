# The layers of the application library, each its own target, pointing one way:
#
#   tolvenar_core      core (domain, async, csv)
#   tolvenar_platform  platform (shared: the program links it too)
#   tolvenar_services  services (auth, pdf with the institution document frame, files)
#                                                                               uses core, platform
#   tolvenar_theme     theme (brand state, tokens, theme controls)              uses core
#   tolvenar_config    config (the build's addresses)                           uses core
#   tolvenar_data      data (api, application, localization)                    uses services
#   tolvenar_kit       kit                                                      uses data, theme
#   tolvenar_session   session (domain, application, infrastructure)            uses data, platform
#   tolvenar_host      host: what a screen sees of the shell (the screen host with the session,
#                      the route registry, the guarded write recipe)            uses kit, session
#   tolvenar_dashboard_model dashboard_model: the dashboard's period, reply reader and
#                      chart geometry, which the shell's model keeps        uses core
#   tolvenar_shell_model shell_model (domain, application): the shell's route model
#                                                                               uses host
#   tolvenar_feature_* one per feature folder
#   tolvenar_shell     shell: the workspace's widgets (layout, side bar, top bar, page), over the features
#                                                                               uses kit, session, ...
#   tolvenar_app       src/*, app/*, app/bootstrap: the composition root        uses everything
#
# A layer sees only the headers of the layers it links: its include folder (build/layers/<target>)
# holds links to its own headers alone, so an include of a layer it does not use fails to compile.
# A file belongs to the first layer that names it (folder or file pattern), so files added to an
# existing folder land in that folder's layer; a file no layer names stops the configure step.

set(TOLVENAR_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
file(REMOVE_RECURSE ${TOLVENAR_LAYER_ROOTS})
set_property(GLOBAL PROPERTY TOLVENAR_CLAIMED_SOURCES "")

# Sources under src/ of the given folders (with their subfolders) and file patterns that no
# earlier layer claimed; claims them.
function(tolvenar_claim_sources out_var)
    cmake_parse_arguments(ARG "" "" "DIRS;FILES" ${ARGN})
    set(found "")
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE in_dir CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
        list(APPEND found ${in_dir})
    endforeach()
    foreach(pattern IN LISTS ARG_FILES)
        file(GLOB matching CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${pattern})
        list(APPEND found ${matching})
    endforeach()
    get_property(claimed GLOBAL PROPERTY TOLVENAR_CLAIMED_SOURCES)
    if(claimed)
        list(REMOVE_ITEM found ${claimed})
    endif()
    list(REMOVE_DUPLICATES found)
    list(SORT found)
    set_property(GLOBAL APPEND PROPERTY TOLVENAR_CLAIMED_SOURCES ${found})
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

# A folder of links to the given headers at their paths under src/, so that "data/api/x.h" is
# found there; the layer's users get it as include folder.
function(tolvenar_header_root out_var name)
    set(root ${TOLVENAR_LAYER_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.h$")
            file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/src ${source})
            get_filename_component(folder ${root}/${relative} DIRECTORY)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${source} ${root}/${relative} SYMBOLIC)
        endif()
    endforeach()
    set(${out_var} ${root} PARENT_SCOPE)
endfunction()

# tolvenar_layer(<target> [SHARED] [DIRS <folders>] [FILES <patterns>] [EXCLUDE <regex>]
#                [PUBLIC <what its headers use>] [PRIVATE <what only its sources use>])
# A static library (PIC, as it goes into the shared application library) of the sources claimed
# by DIRS and FILES, minus those matching EXCLUDE (claimed all the same).
function(tolvenar_layer name)
    cmake_parse_arguments(ARG "SHARED" "EXCLUDE" "DIRS;FILES;PUBLIC;PRIVATE" ${ARGN})
    tolvenar_claim_sources(sources DIRS ${ARG_DIRS} FILES ${ARG_FILES})
    tolvenar_header_root(root ${name} ${sources})
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    if(ARG_SHARED)
        add_library(${name} SHARED ${sources})
    else()
        add_library(${name} STATIC ${sources})
        set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        set_property(GLOBAL APPEND PROPERTY TOLVENAR_STATIC_LAYERS ${name})
    endif()
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# tolvenar_feature(<name> [USES ...] [USES_PRIVATELY ...]): the layer of src/features/<name>.
function(tolvenar_feature name)
    cmake_parse_arguments(ARG "" "" "USES;USES_PRIVATELY" ${ARGN})
    tolvenar_layer(tolvenar_feature_${name} DIRS features/${name}
                   PUBLIC ${ARG_USES} PRIVATE ${ARG_USES_PRIVATELY})
endfunction()

# Stops the configure step when a source file under src/ belongs to no layer (a new feature
# folder needs its tolvenar_feature line).
function(tolvenar_check_all_sources_claimed)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
    get_property(claimed GLOBAL PROPERTY TOLVENAR_CLAIMED_SOURCES)
    list(REMOVE_ITEM all ${claimed})
    if(all)
        list(JOIN all "\n  " unclaimed)
        message(FATAL_ERROR "These sources belong to no layer (cmake/layers.cmake):\n  ${unclaimed}")
    endif()
endfunction()

tolvenar_layer(tolvenar_core
    DIRS core
    PUBLIC Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)

# The native services: the program and the application library both link this one shared library,
# so the process holds one copy of each service class.
set(TOLVENAR_NOT_THIS_SYSTEM "")
if(NOT APPLE)
    set(TOLVENAR_NOT_THIS_SYSTEM "/src/platform/native/apple/")
endif()
tolvenar_layer(tolvenar_platform SHARED
    DIRS platform
    EXCLUDE "${TOLVENAR_NOT_THIS_SYSTEM}"
    PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network QCoro6::Core
    PRIVATE Qt6Keychain::Qt6Keychain)
# It exports only the services it offers (TOLVENAR_PLATFORM_API, platform/platform_export.h).
set_target_properties(tolvenar_platform PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_options(tolvenar_platform PRIVATE ${TOLVENAR_LEAN_LINK_FLAGS})

tolvenar_layer(tolvenar_services
    DIRS services
    PUBLIC tolvenar_core Qt6::Gui Qt6::Network QCoro6::Network
    PRIVATE tolvenar_platform)

tolvenar_layer(tolvenar_theme
    DIRS theme
    PUBLIC tolvenar_core Qt6::Widgets Qt6::Svg)
if(NOT APPLE)
    # The icon fonts join the system's font configuration before the toolkit reads it.
    find_package(Fontconfig REQUIRED)
    target_link_libraries(tolvenar_theme PRIVATE Fontconfig::Fontconfig)
    target_compile_definitions(tolvenar_theme PRIVATE TOLVENAR_HAS_FONTCONFIG)
endif()

tolvenar_layer(tolvenar_config
    DIRS config
    PRIVATE tolvenar_core)
# The build's addresses are seen by the configuration alone, so changing one recompiles one file.
target_include_directories(tolvenar_config PRIVATE ${CMAKE_BINARY_DIR}/generated)

tolvenar_layer(tolvenar_data
    DIRS data
    PUBLIC tolvenar_core tolvenar_services)

tolvenar_layer(tolvenar_kit
    DIRS kit
    PUBLIC tolvenar_theme tolvenar_data)

tolvenar_layer(tolvenar_session
    DIRS session
    PUBLIC tolvenar_data tolvenar_platform)

# What a screen sees of the shell that shows it: the host interface with the session, the route
# registry with its route entries and the guarded write recipe.
tolvenar_layer(tolvenar_host
    DIRS host
    PUBLIC tolvenar_kit tolvenar_session)

tolvenar_feature(auth USES tolvenar_kit USES_PRIVATELY tolvenar_session tolvenar_platform)
tolvenar_feature(operations USES tolvenar_kit)
tolvenar_feature(settings USES tolvenar_kit USES_PRIVATELY tolvenar_host tolvenar_feature_operations
    tolvenar_platform)
tolvenar_feature(credit USES tolvenar_host)
# The dashboard's pure model (period, reply reader, chart geometry) lies below the shell's model,
# which keeps the period; its screen (features/dashboard) sits above the shell.
tolvenar_layer(tolvenar_dashboard_model
    DIRS dashboard_model
    PUBLIC tolvenar_core Qt6::Gui)
# The shell's model (route, rows, notifications, pending writes) and the host its screens see;
# the shell's widgets (shell) build on the features below.
tolvenar_layer(tolvenar_shell_model
    DIRS shell_model
    PUBLIC tolvenar_host tolvenar_dashboard_model)
tolvenar_feature(clients USES tolvenar_shell_model)
tolvenar_feature(notifications USES tolvenar_shell_model)
tolvenar_feature(search USES tolvenar_shell_model)
tolvenar_feature(help USES tolvenar_kit)
tolvenar_feature(updates USES tolvenar_kit USES_PRIVATELY tolvenar_config tolvenar_platform)
tolvenar_feature(profile USES tolvenar_shell_model)
tolvenar_feature(reports USES tolvenar_feature_clients)
tolvenar_feature(pending_writes USES tolvenar_shell_model)
tolvenar_feature(dashboard USES tolvenar_shell_model)
tolvenar_feature(loan_book USES tolvenar_feature_credit)
tolvenar_feature(products USES tolvenar_feature_credit)
tolvenar_feature(finance USES tolvenar_feature_credit)
tolvenar_feature(risk USES tolvenar_shell_model)
tolvenar_feature(administration USES tolvenar_shell_model tolvenar_feature_operations
    USES_PRIVATELY tolvenar_platform)
tolvenar_feature(audit USES tolvenar_host)
tolvenar_layer(tolvenar_shell
    DIRS shell
    PUBLIC tolvenar_shell_model tolvenar_feature_credit
    tolvenar_feature_clients tolvenar_feature_notifications tolvenar_feature_search
    tolvenar_feature_help tolvenar_feature_updates tolvenar_feature_profile
    tolvenar_feature_reports tolvenar_feature_pending_writes
    PRIVATE tolvenar_feature_settings tolvenar_feature_auth tolvenar_session tolvenar_config)
