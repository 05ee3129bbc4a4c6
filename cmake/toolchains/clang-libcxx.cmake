# Host build with clang against LLVM's C++ library, linked as the Android NDK
# links it with ANDROID_STL=c++_static: libc++ and libc++abi as static archives
# (Debian's libc++.a carries libc++abi's objects, as the NDK's libc++.a names
# libc++_static.a and libc++abi.a), compiler-rt as the runtime library and
# LLVM's libunwind as the unwinder, also static. Every program of the build
# links the same way, so the tests exercise the code under that library.
# GoogleTest's project enables C too: the same driver links it.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(kesp_libcxx_link "-stdlib=libc++ -static-libstdc++ -rtlib=compiler-rt --unwindlib=libunwind -static-libgcc")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${kesp_libcxx_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${kesp_libcxx_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${kesp_libcxx_link}")
