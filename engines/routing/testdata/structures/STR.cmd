
*SCENARIO
STR

*MODE
1

*TFIN
120.

*TINI
0.

*DT
5.

*FHYDROL
str.hys

*FDAT
str.dat

*FOPS
str.ops

*OPTION_C
1
