# Cross build for 64-bit Arm Linux with Debian's cross compiler; the test
# programs run under qemu-user, so ctest and test discovery work unchanged.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KESP_TARGET_TRIPLE aarch64-linux-gnu)
set(KESP_TARGET_SYSROOT /usr/${KESP_TARGET_TRIPLE})

set(CMAKE_C_COMPILER ${KESP_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KESP_TARGET_TRIPLE}-g++)

# Libraries and headers come from the target's tree only; programs (qemu,
# code generators) from the host.
set(CMAKE_FIND_ROOT_PATH ${KESP_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KESP_QEMU_AARCH64 qemu-aarch64 REQUIRED)
# The wrapper gives qemu the target's libc and libstdc++ (-L) and lets test
# programs that re-run themselves (death tests) do so under qemu as well.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/qemu-aarch64-run)
