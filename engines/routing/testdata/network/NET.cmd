
*SCENARIO
NET

*MODE
1

*TFIN
60.

*TINI
0.

*DT
5.

*FHYDROL
net.hys
inj.app

*FDAT
net.dat

*FOPS
net.ops

*OPTION_C
1
