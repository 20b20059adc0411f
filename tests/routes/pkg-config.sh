# SPDX-License-Identifier: MIT
export PKG_CONFIG_PATH=/opt/zarnutil/lib/pkgconfig
cc -std=c99 report.c $(pkg-config --cflags --libs zarnUtil) -Wl,-rpath,$(pkg-config --variable=libdir zarnUtil) -o report_c
./report_c
