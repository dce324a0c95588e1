
*SCENARIO
DEMO

*MODE
1

*TFIN
240.

*TINI
0.

*DT
5.

*FHYDROL
demo.hys
demo.app

*FDAT
demo.dat

*FOPS
demo.ops

*OPTION_C
1
