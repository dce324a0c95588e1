
*SCENARIO
DEMO

*MODE
1

*TFIN
120.

*TINI
0.

*DT
5.

*FDAT
demo.dat

*FOPS
demo.ops

*OPTION_C
1
