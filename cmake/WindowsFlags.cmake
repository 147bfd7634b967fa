# One self-contained exe: no mingw runtime DLLs beside it.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                        _WIN32_WINNT=0x0601 WINVER=0x0601)
add_compile_options(-Wall -Wextra
                    # No build paths in the binaries: the build is reproducible.
                    -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
add_link_options(-static -static-libgcc -static-libstdc++
                 # Fixed PE time stamp, so two builds of one commit are byte-identical.
                 -Wl,--no-insert-timestamp)
